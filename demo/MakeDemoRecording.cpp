// make-demo-recording FILE: writes the demo recording (an inductive crankshaft
// sensor at three speeds) as a waveform file.
#include "demo/CrankRecording.h"
#include "history/WaveformFile.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.wfd\n", argv[0]);
        return 2;
    }
    const std::filesystem::path file = argv[1];
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    const auto frames = orv::makeDemoRecording();
    const auto result = orv::writeWaveformFile(file, frames);
    if (!result) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
        return 1;
    }
    return 0;
}
