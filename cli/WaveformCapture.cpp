// capture --out: records stored as the program stores them, each frame with
// the configuration the program's live Scope would hold for this capture and
// the default display state, through the history ring into a waveform file.
#include "cli/Capture.h"
#include "cli/Subcommands.h"
#include "display/ValueMapping.h"
#include "history/FrameHistory.h"
#include "history/FrameRedraw.h"
#include "history/WaveformFile.h"
#include "link/AnsiText.h"
#include "link/ScopeTables.h"

#include <filesystem>
#include <iostream>

namespace orv::cli {

namespace {

// The live configuration of a capture with these applied settings.
TScope liveScope(const Identity& id, const CaptureSettings& settings, const AppliedSettings& a)
{
    // The family decides which divider table supplies each channel's range text below.
    const bool seven = isSevenRange(id.hardware.Device);
    TScope s;
    s.ScopeType.setBytes(toAnsi(std::string("Orvento 3   ") + modelName(id.hardware.Device)));
    s.SerialNo.setBytes(id.serial);
    s.ScopeHardware = id.hardware;
    s.ScopeMode = a.mode;
    const std::size_t step = static_cast<std::size_t>(settings.step);
    s.TPS.TPSIndex = settings.step;
    // The shown text comes from the uninterrupted table in CONTINUOUS mode and from the normal
    // table otherwise. TimePerSample always uses CTimePerSampleR, multiplied by DoubleBuffer (2
    // when on, 1 when off).
    setText(s.TPS.TPSText, a.mode == CONTINUOUS ? CUTimePerSampleR[step] : CTimePerSample[step]);
    s.TPS.Fast = settings.fast;
    s.TPS.DoubleBuffer = settings.doubleBuffer ? 2 : 1;
    s.TPS.TimePerSample = CTimePerSampleR[step] * s.TPS.DoubleBuffer;
    s.BufferSize = a.bufferSize;
    const bool distributor = isDistributorMode(a.mode);
    // In the ignition (distributor) modes the code is fixed at 2 and all four channels are marked
    // active. Otherwise it is InvertActiveChannels of the applied count, and only channels 1 to
    // a.channels are active.
    s.ActiveChannels = static_cast<std::uint8_t>(distributor ? 2 : InvertActiveChannels(a.channels));
    s.Trigger = a.trigger;
    s.Trigger.TimeLimit = a.timeLimit;
    s.TimeLimit = a.timeLimit;
    for (int k = 1; k <= 4; ++k) {
        TChannel& ch = s.channel(k);
        ch.Active = distributor || k <= a.channels;
        // a.ranges counts from 0 while channels count from 1, hence k - 1. The stored index must
        // be a valid position in the divider tables used below.
        const int index = a.ranges[static_cast<std::size_t>(k - 1)].ChannelIndex;
        ch.Index = index;
        setText(ch.ValueText, seven ? CchannelDividersZefa[static_cast<std::size_t>(index)]
                                    : CchannelDividers[static_cast<std::size_t>(index)]);
        // Every channel gets an unscaled 1:1 probe in volts with factor 1 and offset 0. The offset
        // subtracted from the record samples below is therefore 0, and the samples are plain
        // volts.
        TChannelType& probe = ch.ChannelType;
        probe.Name.setBytes("No scaled");
        probe.ProbeCaption.setBytes("1:1");
        probe.Dimension.setBytes("V");
        probe.ProbeType = 0;
        probe.ProbeIndex = 0;
        probe.Factor = 1.0;
        probe.Offset = 0.0;
        ch.AC = true;
        ch.Invert = false;
        ch.Bipolar = true;
    }
    return s;
}

// Full scale in volts of a range index, taken from the family's table. The index must lie inside
// that table.
double fullScaleOf(bool seven, int index)
{
    return seven ? AchannelDividersZefa[static_cast<std::size_t>(index)]
                 : AchannelDividers[static_cast<std::size_t>(index)];
}

} // namespace

int captureToWaveformFile(GlobalOptions& options, const CaptureSettings& settings)
{
    // This check runs before any connection. A KUTimePerSampleR entry of 999 marks a step with no
    // roll screen in the uninterrupted mode, which is what the message reports.
    if (settings.mode == CONTINUOUS && KUTimePerSampleR[static_cast<std::size_t>(settings.step)] == 999)
        throw UsageError("the uninterrupted mode has no roll screen at step " + std::to_string(settings.step) +
                         " (steps 0, 2, 4 and 14 to 17 have one)");

    // A folder that is not there is found out before the instrument works.
    const std::filesystem::path out(settings.wfdPath);
    // The error_code overload keeps is_directory from throwing, so a failed check reads as a
    // missing folder. A bare file name has no parent path and skips the check.
    std::error_code ec;
    if (out.has_parent_path() && !std::filesystem::is_directory(out.parent_path(), ec))
        throw CliError("cannot write " + settings.wfdPath + ": the folder " + out.parent_path().string() +
                       " does not exist");

    // The order matters. Connect, identify, then read the calibration, which fills the link's
    // tables that GetRealValue uses. Only after configure are the applied settings valid to read.
    Session session(options);
    session.connect();
    const Identity id = session.identify();
    session.readCalibration();
    Capture capture(session, settings);
    capture.configure();
    const AppliedSettings& a = capture.applied();
    const bool seven = session.link().sevenRange();

    // Built once and passed to every append, so all stored frames carry the same configuration.
    const TScope scope = liveScope(id, settings, a);
    // The display state of a fresh start: bipolar, not inverted, unshifted,
    // DC coupling (no offset subtracted).
    const std::array<ChannelDisplay, 4> display{};
    FrameHistory history;
    // The history's own WaveFormData is filled in place for each frame before history.append is
    // called.
    T_WaveForm& staging = history.WaveFormData;

    for (int frame = 0; frame < settings.records; ++frame) {
        if (a.mode == CONTINUOUS) {
            // One roll screen: the chart positions of P single measurements.
            const int P = rollPointCount(settings.step);
            for (int k = 0; k < 4; ++k)
                staging.ch(k).ChData.assign(static_cast<std::size_t>(P), 0.0);
            for (int i = 0; i < P; ++i) {
                const std::array<double, 4> v = capture.takeMeasurement();
                for (int k = 0; k < 4; ++k) {
                    const double fs = fullScaleOf(seven, a.ranges[static_cast<std::size_t>(k)].ChannelIndex);
                    staging.ch(k).ChData[static_cast<std::size_t>(i)] =
                        valueToPosition(v[static_cast<std::size_t>(k)], fs, display[static_cast<std::size_t>(k)]);
                }
            }
        } else {
            const CapturedRecord rec = capture.takeRecord();
            for (int k = 1; k <= 4; ++k) {
                std::vector<double>& data = staging.ch(k - 1).ChData;
                data.clear();
                // A channel that is off keeps an empty data vector in this frame.
                if (!scope.channel(k).Active)
                    continue;
                const TChannelData& raw = rec.channels[static_cast<std::size_t>(k - 1)];
                const double offset = scope.channel(k).ChannelType.Offset;
                // n is the smallest of the stated length, the delivered vector size and
                // kWaveSamples. A DataLen larger than the data therefore never reads past it.
                const std::size_t n = std::min<std::size_t>({raw.DataLen, raw.Data.size(), kWaveSamples});
                data.resize(n);
                for (std::size_t i = 0; i < n; ++i)
                    data[i] = session.link().GetRealValue(k, raw.Data[i]) - offset;
            }
        }
        history.append(scope, display, /*waveOpened=*/false);
    }
    // The session is closed before the file is written, so a write failure is reported after the
    // instrument has already received "CC".
    session.close();

    history.ArrangeWave();
    const WaveFileResult r = SaveScopeWaveForm(settings.wfdPath, history);
    if (!r)
        throw CliError(r.message);
    // CurrentWaveFrame counts from 0, so stored is the number of frames the history kept. When
    // that is fewer than the records taken, the message reports them as the newest ones.
    const int stored = history.CurrentWaveFrame + 1;
    std::cout << "Stored " << stored << " frame" << (stored == 1 ? "" : "s") << " in " << settings.wfdPath
              << (stored < settings.records ? " (the newest " + std::to_string(stored) + " of " +
                                                  std::to_string(settings.records) + ")"
                                            : std::string())
              << '\n';
    return kExitOk;
}

} // namespace orv::cli
