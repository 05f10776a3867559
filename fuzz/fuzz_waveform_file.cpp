// Any waveform file: the reader takes only what the file holds, refuses a
// short file or an impossible newest index, and whatever frames it returns
// redraw within their bounds for every caller of the redraw.
//
// Input layout: bytes 0..3 are the stored MaxWaveForm; byte 4 bit 0 makes the
// file one byte short; bytes 5..7 give where the rest goes, as an offset into
// frames 0 and 1; the rest is written there into an otherwise empty (sparse)
// file of the full record size.
#include "history/FrameRedraw.h"
#include "history/WaveformFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string gPath;

void removeFile() { ::unlink(gPath.c_str()); }

const std::string& scratchFile()
{
    if (gPath.empty()) {
        char templ[] = "/tmp/fuzz-waveform-XXXXXX";
        const int fd = ::mkstemp(templ);
        if (fd < 0)
            std::abort();
        ::close(fd);
        gPath = templ;
        std::atexit(removeFile);
    }
    return gPath;
}

void writeFile(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(scratchFile().c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    const bool shortFile = size > 4 && (data[4] & 1);
    const std::uint64_t length = orv::kWaveFileSize - (shortFile ? 1 : 0);
    if (::ftruncate(fd, static_cast<off_t>(length)) != 0)
        std::abort();
    if (::pwrite(fd, data, std::min<std::size_t>(size, 4), 0) < 0)
        std::abort();
    if (size > 8) {
        const std::uint64_t where = (static_cast<std::uint64_t>(data[5]) | data[6] << 8 | data[7] << 16) %
                                    (2 * orv::kWaveFrameSize);
        const std::uint64_t at = orv::waveFrameOffset(0) + where;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size - 8, length - at));
        if (::pwrite(fd, data + 8, n, static_cast<off_t>(at)) < 0)
            std::abort();
    }
    ::close(fd);
}

void redrawEveryWay(const orv::T_WaveForm& frame)
{
    using namespace orv;
    const int p = framePointCount(frame.Scope);
    if (p < 0 || p > static_cast<int>(kWaveSamples))
        std::abort();
    for (int mode : {RedrawFileOpened, RedrawChannelSwitch, RedrawNavigate, RedrawShiftDrag, RedrawUserDisplay}) {
        for (std::uint8_t liveMode : {frame.Scope.ScopeMode, CONTINUOUS}) {
            RedrawInput in;
            in.mode = mode;
            in.scopeMode = liveMode;
            in.tpsIndex = frame.Scope.TPS.TPSIndex;
            in.fullScale = {0.2, 0.5, 1, 2, 5, 10, 20};
            in.switchedOn = {true, (mode & 1) != 0, false, true};
            in.rangeIndex = {frame.Scope.ChannelA.Index, 3, -7, 99};
            const FrameRedraw r = redrawFrame(frame, in);
            for (const ChannelRedraw& c : r.channel)
                if (c.points.size() > kWaveSamples)
                    std::abort();
            TScope live = frame.Scope;
            live.ScopeMode = liveMode;
            (void)restoreFrameConfiguration(live, frame.Scope, mode);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace orv;
    writeFile(data, size);

    WaveformReader reader;
    const WaveFileResult opened = reader.open(scratchFile());
    if (!opened.ok()) {
        if (opened.message.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const int max = reader.maxWaveForm();
    if (max < 0 || max >= kWaveFileFrames)
        std::abort();

    // The whole history only for short ones (every frame is read otherwise).
    if (max <= 3) {
        TWaveForm file;
        if (readWaveformFile(scratchFile(), file).ok()) {
            if (file.MaxWaveForm != max || file.WaveForms.size() != static_cast<std::size_t>(max) + 1)
                std::abort();
            for (const T_WaveForm& f : file.WaveForms) {
                for (int k = 0; k < 4; ++k)
                    if (f.ch(k).ChData.size() > kWaveSamples)
                        std::abort();
                redrawEveryWay(f);
            }
            FrameHistory history;
            history.loadFrames(std::move(file));
            if (history.CurrentWaveFrame != max)
                std::abort();
        }
    }
    T_WaveForm frame;
    for (int k : {0, 1, max}) {
        if (k > max)
            continue;
        if (reader.readFrame(k, frame).ok())
            redrawEveryWay(frame);
    }
    if (reader.readFrame(max + 1, frame).ok())
        std::abort(); // nothing past the newest frame
    return 0;
}
