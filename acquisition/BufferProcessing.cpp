// One record: measure, read in chunks, split, convert, draw, stage, and the
// trigger follow-ups.  The whole pass holds Critical so that no other
// instrument transaction starts inside it.
#include "acquisition/BufferProcessing.h"

#include "acquisition/ScopeForm.h"
#include "link/ScopeTables.h"

#include <algorithm>

namespace orv {

namespace {
// Clears Critical on every way out of a pass.
struct CriticalSection {
    bool& flag;
    explicit CriticalSection(bool& f) : flag(f) { flag = true; }
    ~CriticalSection() { flag = false; }
};

constexpr Request kDropRequests[] = {
    Request::TPSChangeCritical,   Request::Active_ChanlesChangeCritical, Request::ScopeLabModeCritical,
    Request::ScopeUnModeCritical, Request::SynchroCritical,              Request::DissconnectCritical,
    Request::DividersCritical,
};
constexpr int kStagingCapacity = 20002;
constexpr std::uint64_t kDemoFrameMs = 20;
} // namespace

bool BufferProcessing::GetOneBuffer()
{
    CriticalSection critical(f.link.Critical);
    int start = f.SAValue;
    int size = f.SIZValue;

    // 2. the instrument takes one record
    std::uint8_t error = 0;
    if (!f.link.RunMeasurement(f.SynchStatus, error)) {
        f.acquisition.ButtonStopClick();
        if (f.link.GlobalStop)
            return false;
        // Silent or refusing instrument: disconnect and let the attempts resume.
        f.connection.showConnectPicture(0, false);
        f.connection.enableConnectedBoxes(false);
        f.DisconnectError = true;
        f.connection.DisconnectScope(false);
        f.link.GlobalStop = true;
        return false;
    }
    // 3.
    if (f.Scope.ScopeMode == DISTRIBUTOR_CONVENTIONAL)
        setCylinderOneStatus(f.chart, f.SynchStatus);

    // 4. read the record in chunks of at most SIZValue bytes
    const int total = f.Scope.BufferSize;
    record_.clear();
    record_.reserve(static_cast<std::size_t>(std::max(total, f.SIZValue - f.SAValue)));
    int received = 0;
    for (;;) {
        error = 0;
        int dataLen = 0;
        const bool ok = f.link.GetBuffer(start, size, error, dataLen, chunk_);
        if (error != 0)
            return false; // a refused or damaged chunk drops the record
        if (!ok || dataLen <= 0)
            break;        // what arrived so far is drawn
        record_.insert(record_.end(), chunk_.begin(), chunk_.begin() + dataLen);
        received += dataLen;
        if (start + dataLen >= total)
            break;
        const int previousStart = start;
        start += size;
        size = std::min(total - (dataLen + previousStart), f.SIZValue);
        if (size <= 0)
            break;
    }
    return processRecord(record_, received, false);
}

bool BufferProcessing::GetBufferDemo(int /*start*/, int size, std::uint8_t& ErrorType, int& dataLen,
                                     std::vector<std::uint8_t>& data)
{
    ErrorType = 0;
    bool ok = false;
    {
        CriticalSection critical(f.link.Critical);
        data.assign(static_cast<std::size_t>(std::max(size, 0)), 128);
        ok = demoSource ? demoSource(size, data) : false;
        dataLen = size;
    }
    f.loop.processMessages();
    return ok;
}

void BufferProcessing::paceDemoRecord()
{
    // The demo source stands in for an instrument, which needs the record's own
    // time to take it; at least one display frame passes between two records,
    // so the demo neither races nor keeps a core busy for pictures nobody sees.
    const int step = std::clamp(f.Scope.TPS.TPSIndex, 0, 17);
    const std::uint64_t recordMs =
        static_cast<std::uint64_t>(CTimePerSampleR[static_cast<std::size_t>(step)]) * f.Scope.TPS.DoubleBuffer / 1000;
    const std::uint64_t due = lastDemoRecord_ + std::max<std::uint64_t>(recordMs, kDemoFrameMs);
    while (f.loop.tickCount() < due && !f.StopMeasurement && !f.link.GlobalStop) {
        f.loop.waitForActivity(-1, static_cast<int>(due - f.loop.tickCount()));
        f.loop.processMessages();
    }
    lastDemoRecord_ = f.loop.tickCount();
}

bool BufferProcessing::GetOneBufferDemo()
{
    if (f.link.GlobalStop) {
        f.acquisition.ButtonStopClick();
        return false;
    }
    paceDemoRecord();
    std::uint8_t error = 0;
    int dataLen = 0;
    // The generator always delivers; a bounded retry keeps a broken one from
    // hanging the window.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (GetBufferDemo(0, f.Scope.BufferSize, error, dataLen, record_))
            break;
    CriticalSection critical(f.link.Critical);
    return processRecord(record_, dataLen, true);
}

bool BufferProcessing::processRecord(const std::vector<std::uint8_t>& record, int received, bool demo)
{
    // 5. a configuration change is pending: this record is stale
    for (Request r : kDropRequests)
        if (f.requests.raised(r))
            return false;

    // 6. split
    TChannelData ch[4];
    received = std::clamp(received, 0, static_cast<int>(record.size()));
    GetData(f.Scope.ScopeMode, f.Scope.ActiveChannels + 1, received, record.data(), ch[0], ch[1], ch[2], ch[3]);
    f.clearTraces();
    f.disp.Ch1MaxData = ch[0].DataLen;

    // 7. convert and draw channel by channel
    const int code = f.Scope.ActiveChannels;
    const bool distributor = isDistributorMode(f.Scope.ScopeMode);
    std::array<double, 4> mn{2560.0, 2560.0, 2560.0, 2560.0};
    std::array<double, 4> mx{-2560.0, -2560.0, -2560.0, -2560.0};
    std::array<bool, 4> processed{};
    for (int k = 1; k <= 4; ++k) {
        const std::size_t c = static_cast<std::size_t>(k - 1);
        const bool streamed = k == 1 || (k == 2 && code >= 1) || (k >= 3 && code == 2);
        processed[c] = streamed && f.chChecked(k);
        sampleCount[c] = processed[c] ? ch[c].DataLen : 0;
        if (!processed[c]) {
            if (demo && measureChannelEmpty)
                measureChannelEmpty(k);
            continue;
        }
        const TChannelType& probe = f.Scope.channel(k).ChannelType;
        const bool trigger = f.Scope.Trigger.Channel == k;
        const double dcOffset = f.disp.ch[c].DCOffset;
        ChartSeries& series = f.chart.series[c];
        std::vector<double>& staging = f.history.stagingSamples(k);
        staging.resize(std::min<std::size_t>(ch[c].DataLen, kStagingCapacity));
        const int n = ch[c].DataLen;
        if (measureChannelStart)
            measureChannelStart(k);

        // Calibration, range, probe offset and display state stay put for the
        // whole record, so each of the 256 raw values is converted once.
        std::array<double, 256> valueOf;
        std::array<double, 256> yOf;
        for (int raw = 0; raw < 256; ++raw) {
            valueOf[static_cast<std::size_t>(raw)] = f.link.GetRealValue(k, static_cast<std::uint8_t>(raw)) - probe.Offset;
            yOf[static_cast<std::size_t>(raw)] = f.chartY(k, valueOf[static_cast<std::size_t>(raw)]);
        }
        series.points.resize(static_cast<std::size_t>(n));
        const std::uint8_t* data = ch[c].Data.data();
        for (int i = 0; i < n; ++i) {
            const std::uint8_t raw = data[i];
            const double v = valueOf[raw];
            const double x = distributor ? static_cast<double>(static_cast<int>(c) * (n / 4) + i / 4) : i;
            series.points[static_cast<std::size_t>(i)] = ChartPoint{x, yOf[raw], false};
            mn[c] = std::min(mn[c], v);
            mx[c] = std::max(mx[c], v);
            if (i < kStagingCapacity)
                staging[static_cast<std::size_t>(i)] = v;
            if (measureSample)
                measureSample(k, raw, v);
        }
        series.touch();
        if (trigger && n > 0) {
            // The middle line and the automatic trigger point of the source
            // follow its extremes over the record.
            const double middle = (mx[c] + mn[c]) / 2;
            f.MidleLine = middle * probe.Factor - dcOffset;
            if (f.TrigRFPM == 1 || f.TrigRFPM == 2)
                f.ChMinOffcet[c] = (mx[c] + middle) / 2 + probe.Offset;
            else if (f.TrigRFPM == 3 || f.TrigRFPM == 4)
                f.ChMinOffcet[c] = (mn[c] + middle) / 2 + probe.Offset;
        }
        if (measureChannelEnd)
            measureChannelEnd(k);
    }

    f.chart.changed(); // the view repaints the new traces at its next frame

    // 8. DC offsets for the next record and the coupling follow-up
    f.channelOptions.updateOffsets(mn.data(), processed);

    // 9. automatic threshold
    if (f.ThresholdAuto)
        f.trigger.watchThreshold();

    // 10. single capture
    if (f.trigger.SingleSynchro(mx, mn))
        return true;

    // 11. automatic level
    if (f.disp.Ch1MaxData > 1 && f.AutoTrigger) {
        f.OneTrigRFPM = true;
        f.trigger.SetTrigAuto();
    }
    if (measureRecordEnd)
        measureRecordEnd();
    return true;
}

bool BufferProcessing::SetupScopeDemo(bool /*defaults*/, TScopeHardware& hardware, TScope& config)
{
    hardware.Device = 132;
    config.ScopeMode = UNIVERSAL_SCOPE;
    config.ActiveChannels = 1; // a channel count, as the instrument reports it
    for (int k = 1; k <= 4; ++k)
        config.channel(k).Index = 6;
    if (f.Scope.TPS.Fast) {
        config.TPS.TimePerSample = ATimePerSampleZefa1[7];
        config.BufferSize = ABuferSizeZefa1[7];
    } else {
        config.TPS.TimePerSample = ATimePerSampleZefaSlow1[7];
        config.BufferSize = ABuferSizeZefaSlow1[7];
    }
    config.Trigger.Channel = 1;
    config.Trigger.Slope = 1;
    config.Trigger.Level = 0.3;
    config.Trigger.Mode = 1;
    config.Trigger.PreTrigger = 0;
    config.Trigger.TimeLimit = 0;
    config.TimeLimit = 0;
    return true;
}

} // namespace orv
