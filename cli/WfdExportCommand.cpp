// wfd-export: one frame of a waveform file as CSV.
#include "cli/Subcommands.h"
#include "cli/WaveformText.h"
#include "history/FrameRedraw.h"
#include "link/ScopeTables.h"

#include <cstdio>
#include <iostream>
#include <vector>

namespace orv::cli {

namespace {

const char* kUsage = "Usage: orvento-cli wfd-export FILE.wfd --frame K\n"
                     "Writes frame K of a waveform file as CSV to standard output: a header line,\n"
                     "then per sample its index, its time in seconds and the reading of every\n"
                     "channel that was on, in its probe's unit.  Time 0 is the trigger point in\n"
                     "the laboratory mode, the start of each cylinder's block in the ignition modes\n"
                     "and the start of the screen in the uninterrupted mode.\n";

} // namespace

int runWfdExport(GlobalOptions& options, ArgReader& args)
{
    bool help = false;
    std::string path;
    std::optional<long> frameIndex;
    while (args.next()) {
        if (args.global(options, help))
            continue;
        if (args.name() == "--frame") {
            // Here the value only has to lie in 0 to kWaveFileFrames - 1. Whether the file holds
            // that frame is checked after it is opened.
            frameIndex = parseInteger(args.value(), 0, kWaveFileFrames - 1, "--frame");
            continue;
        }
        // The first plain argument is the path. Any option the reader does not know, or a second
        // path, goes to args.unknown.
        if (args.isOption() || !path.empty())
            args.unknown();
        path = args.name();
    }
    if (help) {
        std::cout << kUsage;
        return kExitOk;
    }
    if (path.empty())
        throw UsageError("wfd-export needs a waveform file");
    if (!frameIndex)
        throw UsageError("wfd-export needs --frame K");

    WaveformReader reader;
    openWaveformFile(reader, path);
    const int k = static_cast<int>(*frameIndex);
    // parseInteger already guaranteed k >= 0, so only the file's newest index is checked as an
    // upper bound.
    if (k > reader.maxWaveForm())
        throw UsageError(path + " holds frames 0 to " + std::to_string(reader.maxWaveForm()) + ", not frame " +
                         std::to_string(k));
    T_WaveForm f;
    if (const WaveFileResult r = reader.readFrame(k, f); !r)
        throw CliError(path + ": " + r.message);

    const TScope& s = f.Scope;
    std::vector<int> channels;
    for (int c = 1; c <= 4; ++c)
        if (s.channel(c).Active)
            channels.push_back(c);
    if (channels.empty())
        throw CliError(path + ": frame " + std::to_string(k) + " has no channel switched on");

    // Samples and their spacing.
    int count = 0;
    double dt = 0.0, t0 = 0.0;
    if (s.ScopeMode == CONTINUOUS) {
        const int step = s.TPS.TPSIndex;
        // A roll screen has rollPointCount points, capped at kWaveSamples. Its spacing is 1 /
        // UTimePerSampleR, and dt stays 0 for a step outside 0 to 17 or one marked 999.
        count = std::min(rollPointCount(step), static_cast<int>(kWaveSamples));
        if (step >= 0 && step <= 17 && UTimePerSampleR[static_cast<std::size_t>(step)] != 999)
            dt = 1.0 / UTimePerSampleR[static_cast<std::size_t>(step)];
    } else {
        count = framePointCount(s);
        if (count > 1)
            dt = frameScreenSeconds(s) / (count - 1);
        if (s.ScopeMode == UNIVERSAL_SCOPE)
            t0 = -s.Trigger.PreTrigger * dt;
    }

    std::string line = "sample,time_s";
    for (int c : channels)
        line += std::string(",") + static_cast<char>('A' + c - 1) + " (" + frameUnit(s, c) + ")";
    std::cout << line << '\n';
    char buf[48];
    for (int i = 0; i < count; ++i) {
        // %.9g keeps nine significant digits. The 48-byte buffer holds an int and one such number,
        // or one such number with its comma.
        std::snprintf(buf, sizeof buf, "%d,%.9g", i, t0 + i * dt);
        line = buf;
        for (int c : channels) {
            std::snprintf(buf, sizeof buf, ",%.9g", frameReading(f, c, static_cast<std::size_t>(i)));
            line += buf;
        }
        std::cout << line << '\n';
    }
    std::cout.flush();
    // The stream state is checked after the flush to catch a failed write, such as a closed pipe.
    // main ignores SIGPIPE, so that failure shows up here instead of ending the process.
    if (!std::cout)
        throw CliError("cannot write the CSV to standard output");
    return kExitOk;
}

} // namespace orv::cli
