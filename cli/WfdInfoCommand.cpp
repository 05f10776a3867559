// wfd-info: what a waveform file holds, frame by frame.
#include "cli/Subcommands.h"
#include "cli/WaveformText.h"
#include "history/FrameRedraw.h"
#include "link/ScopeLink.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace orv::cli {

namespace {

const char* kUsage = "Usage: orvento-cli wfd-info FILE.wfd\n"
                     "Describes a waveform file: the number of frames and, for every frame, the\n"
                     "instrument, scope mode, timebase, record size, channels with their ranges,\n"
                     "probes and coupling, and the trigger.\n";

// Slope codes 0 to 2 have names; any other value reads "unknown slope".
const char* slopeName(std::uint8_t slope)
{
    switch (slope) {
    case 0: return "no slope";
    case 1: return "rising";
    case 2: return "falling";
    default: return "unknown slope";
    }
}

const char* triggerModeName(std::uint8_t mode)
{
    switch (mode) {
    case 0: return "none";
    case 1: return "auto";
    case 2: return "single";
    default: return "unknown";
    }
}

// Category codes 0 to 5 index the names; any other value reads "none".
const char* categoryName(std::uint8_t category)
{
    static const char* names[] = {"sensors", "injectors", "ignition", "diesel", "electrical", "CAN"};
    return category < 6 ? names[category] : "none";
}

// %.6g gives six significant digits and drops trailing zeros. For example, 20.0 prints "20" and
// 0.1 prints "0.1".
std::string number(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Prints one frame as an indented block: instrument, mode, optional test, timebase and size,
// channels, and trigger. Each index read from the frame is checked before it selects a table entry
// or a channel.
void describeFrame(std::ostream& out, int k, const T_WaveForm& f)
{
    const TScope& s = f.Scope;
    out << "Frame " << k << ":\n";
    out << "  Instrument: " << shownText(s.ScopeType) << ", serial " << shownText(s.SerialNo) << ", device "
        << static_cast<int>(s.ScopeHardware.Device) << " ("
        << (isSevenRange(s.ScopeHardware.Device) ? "seven-range" : "six-range") << ")\n";
    out << "  Mode:       " << modeName(s.ScopeMode) << '\n';
    // The test line is printed only for category codes 0 to 5, the ones categoryName names.
    if (s.MoreData.AutomotiveMode < 6)
        out << "  Test:       automotive " << categoryName(s.MoreData.AutomotiveMode) << ", list position "
            << s.MoreData.AutomotiveComboIndex << '\n';
    out << "  Timebase:   " << shownText(s.TPS.TPSText) << " (step " << s.TPS.TPSIndex << ", "
        << (s.TPS.Fast ? "fast" : "high resolution") << (s.TPS.DoubleBuffer == 2 ? ", double length" : "")
        << "), record " << s.BufferSize << " samples, ";
    // A roll screen's point count is capped at kWaveSamples, the same as in wfd-export.
    if (s.ScopeMode == CONTINUOUS)
        out << "a roll screen of " << std::min(rollPointCount(s.TPS.TPSIndex), static_cast<int>(kWaveSamples))
            << " points\n";
    else
        out << framePointCount(s) << " per channel\n";

    // Joins the letters of the active channels, for example "A, C". The stored ActiveChannels code
    // is printed next to them exactly as stored.
    std::string active;
    for (int c = 1; c <= 4; ++c)
        if (s.channel(c).Active)
            active += (active.empty() ? "" : ", ") + std::string(1, static_cast<char>('A' + c - 1));
    out << "  Channels:   " << (active.empty() ? std::string("none") : active) << " (code "
        << static_cast<int>(s.ActiveChannels) << ")\n";
    for (int c = 1; c <= 4; ++c) {
        const TChannel& ch = s.channel(c);
        // A range index outside the family's table prints "not in the table" instead of a full
        // scale.
        const std::optional<double> fs = frameFullScale(s, c);
        out << "  " << static_cast<char>('A' + c - 1) << ": " << (ch.Active ? "on " : "off") << "  range "
            << shownText(ch.ValueText) << " (index " << ch.Index;
        if (fs)
            out << ", +-" << number(*fs) << " V";
        else
            out << ", not in the table";
        out << "), probe \"" << shownText(ch.ChannelType.Name) << "\" " << shownText(ch.ChannelType.ProbeCaption)
            << " in " << frameUnit(s, c) << " (factor " << number(ch.ChannelType.Factor) << ", offset "
            << number(ch.ChannelType.Offset) << "), " << (ch.AC ? "DC" : "ZBL") << ", "
            << (ch.Bipolar ? "bipolar" : "unipolar") << (ch.Invert ? ", inverted" : "") << ", "
            << f.ch(c - 1).usedLength() << " values\n";
    }

    const TSynchronization& t = s.Trigger;
    out << "  Trigger:    channel ";
    // A trigger channel outside 1 to 4 is printed as its number. The converted level below is then
    // skipped, so s.channel is only called for 1 to 4.
    if (t.Channel >= 1 && t.Channel <= 4)
        out << static_cast<char>('A' + t.Channel - 1);
    else
        out << static_cast<int>(t.Channel) << " (none such)";
    out << ", " << slopeName(t.Slope) << ", " << triggerModeName(t.Mode) << ", level " << number(t.Level);
    if (t.Channel >= 1 && t.Channel <= 4)
        if (const std::optional<double> fs = frameFullScale(s, t.Channel)) {
            const TChannelType& probe = s.channel(t.Channel).ChannelType;
            // The level is converted as level / 1.5 x full scale, minus the probe offset, times
            // the factor. For example, level 0.3 on a ±10 V range with factor 1 and offset 0 gives
            // 2 V.
            out << " (" << number((t.Level / 1.5 * *fs - probe.Offset) * probe.Factor) << ' '
                << frameUnit(s, t.Channel) << ')';
        }
    out << ", pre-trigger " << t.PreTrigger << " samples\n";
}

} // namespace

int runWfdInfo(GlobalOptions& options, ArgReader& args)
{
    bool help = false;
    std::string path;
    while (args.next()) {
        if (args.global(options, help))
            continue;
        if (args.isOption() || !path.empty())
            args.unknown();
        path = args.name();
    }
    if (help) {
        std::cout << kUsage;
        return kExitOk;
    }
    if (path.empty())
        throw UsageError("wfd-info needs a waveform file");

    WaveformReader reader;
    openWaveformFile(reader, path);
    std::cout << "File:   " << path << '\n'
              << "Frames: " << reader.frameCount() << " (newest index " << reader.maxWaveForm() << ")\n";
    T_WaveForm frame;
    // Frames are read in index order into one reused T_WaveForm. The first frame that fails to
    // read stops the command, after the earlier frames have already been printed.
    for (int k = 0; k < reader.frameCount(); ++k) {
        if (const WaveFileResult r = reader.readFrame(k, frame); !r)
            throw CliError(path + ": " + r.message);
        describeFrame(std::cout, k, frame);
    }
    std::cout.flush();
    // Checking after the flush catches a write that failed, such as output piped to a closed
    // reader.
    if (!std::cout)
        throw CliError("cannot write to standard output");
    return kExitOk;
}

} // namespace orv::cli
