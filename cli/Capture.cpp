/*
 * Turns checked CaptureSettings into instrument commands and reads records back. configure must
 * run before takeRecord. It sends mode, channel count, ranges, record size, interval, time limit,
 * trigger and pre-trigger in that order, and each goes through Session::require, so the first
 * refusal throws. After each call it stores the value into applied_, and applied() exposes that to
 * the output code. takeRecord starts one measurement, pulls the record in chunks of at most
 * kChunkBytes and splits it into four channel arrays by mode. takeMeasurement takes one
 * four-channel reading.
 */
#include "cli/Capture.h"

#include "acquisition/TimebaseRules.h"
#include "link/ScopeTables.h"

#include <algorithm>
#include <cmath>

namespace orv::cli {

namespace {
// Program range index of a full-scale value in the family's table, or -1.
int rangeIndex(bool seven, double volts)
{
    // The tolerance stands in for exact equality of doubles. A range the family lacks gives -1:
    // 0.2 V is not in the six-range table, which starts at 0.5 V.
    if (seven) {
        for (std::size_t i = 0; i < AchannelDividersZefa.size(); ++i)
            if (std::abs(AchannelDividersZefa[i] - volts) < 1e-9)
                return static_cast<int>(i);
    } else {
        for (std::size_t i = 0; i < AchannelDividers.size(); ++i)
            if (std::abs(AchannelDividers[i] - volts) < 1e-9)
                return static_cast<int>(i);
    }
    return -1;
}
} // namespace

void Capture::configure()
{
    ScopeLink& link = session_.link();
    const bool seven = link.sevenRange();
    std::uint8_t e = NoError;

    std::uint8_t mode = settings_.mode;
    session_.require(link.SetMode(mode, e), "SM", e);
    applied_.mode = mode;

    std::uint8_t count = static_cast<std::uint8_t>(settings_.channels);
    session_.require(link.SetActivechannels(count, e), "SC", e);
    applied_.channels = count;

    std::array<TChannelDev, 4> dividers{};
    for (int k = 0; k < 4; ++k) {
        // All four channels are checked, streamed or not. A bad range throws after "SM" and "SC"
        // were already sent, but before "SD".
        const int idx = rangeIndex(seven, settings_.rangeVolts[k]);
        if (idx < 0) {
            char v[32];
            std::snprintf(v, sizeof v, "%g", settings_.rangeVolts[k]);
            throw CliError(std::string("this instrument has no +-") + v + " V range (channel " +
                           static_cast<char>('A' + k) + ")");
        }
        // The instrument receives the table index, not the volts.
        dividers[k].ChannelIndex = static_cast<std::uint8_t>(idx);
    }
    session_.require(link.SetChannelDividers(dividers, e), "SD", e);
    applied_.ranges = dividers;

    // Record size first, then the interval, as the timebase change does.
    const TimebaseChoice tb =
        chooseTimebase(applied_.mode, seven, settings_.fast, applied_.channels, settings_.doubleBuffer, settings_.step);
    std::int32_t size = tb.bufferSize;
    session_.require(link.SetBufferSize(size, e), "SB", e);
    std::int32_t interval = tb.interval;
    session_.require(link.SetTimePerSample(interval, e), "SS", e);
    applied_.bufferSize = size;
    applied_.interval = interval;
    // Example: interval 500 gives 0.5 µs on a seven-range instrument and 0.5 ms on a six-range
    // one.
    applied_.intervalSeconds = interval * (seven ? 1e-9 : 1e-6);

    // The limit is twice the step's CTimePerSampleR entry, doubled again for double-length
    // records. An entry of 1000 gives 2000, or 4000 with --db.
    std::int32_t limit = CTimePerSampleR[static_cast<std::size_t>(settings_.step)] * 2 * (settings_.doubleBuffer ? 2 : 1);
    session_.require(link.SetTimeLimit(limit, e), "ST", e);
    applied_.timeLimit = limit;

    TSynchronization trigger;
    trigger.Channel = static_cast<std::uint8_t>(settings_.triggerSource);
    trigger.Slope = static_cast<std::uint8_t>(settings_.slope);
    trigger.Level = settings_.levelUnits();
    // Mode 0 goes with slope "none"; every other slope uses mode 1.
    trigger.Mode = settings_.slope == 0 ? 0 : 1;
    session_.require(link.SetSynchronization(trigger, e), "SY", e);
    applied_.trigger = trigger;

    // Distributor modes always split the buffer four ways. Other modes split it by streamed
    // channels, with max guarding against zero. Example: bufferSize 4000 with 2 channels gives
    // 2000 samples per channel.
    applied_.samplesPerChannel = isDistributorMode(applied_.mode)
                                     ? applied_.bufferSize / 4
                                     : applied_.bufferSize / std::max<int>(1, applied_.channels);
    std::int32_t pre = preTriggerFor(settings_, applied_.samplesPerChannel);
    session_.require(link.SetPreTriger(pre, e), "SP", e);
    // The instrument gets pre as computed. The stored value is held to 0..samplesPerChannel-1 for
    // the CSV time axis, so 0 samples per channel gives 0.
    applied_.preTrigger = std::clamp<std::int32_t>(pre, 0, std::max(0, applied_.samplesPerChannel - 1));
    applied_.trigger.PreTrigger = applied_.preTrigger;
}

CapturedRecord Capture::takeRecord()
{
    ScopeLink& link = session_.link();
    CapturedRecord rec;
    std::uint8_t e = NoError;
    session_.require(link.RunMeasurement(rec.syncStatus, e), "RM", e);

    const int total = applied_.bufferSize;
    rec.bytes.reserve(static_cast<std::size_t>(total));
    std::vector<std::uint8_t> chunk;
    // Example: a 4000-byte record is fetched at offsets 0, 1400 and 2800, as 1400, 1400 and 1200
    // bytes. A short chunk throws instead of leaving a gap in the record.
    for (int start = 0; start < total;) {
        const int size = std::min(total - start, kChunkBytes);
        int got = 0;
        session_.require(link.GetBuffer(start, size, e, got, chunk), "GB", e);
        if (got != size)
            throw CliError("the instrument delivered " + std::to_string(got) + " of " + std::to_string(size) +
                           " bytes of the record at byte " + std::to_string(start));
        rec.bytes.insert(rec.bytes.end(), chunk.begin(), chunk.end());
        start += size;
    }
    // The record is split only once all chunks are in, since GetData walks the whole byte buffer
    // of length total.
    const int code = InvertActiveChannels(applied_.channels);
    GetData(applied_.mode, code + 1, total, rec.bytes.data(), rec.channels[0], rec.channels[1], rec.channels[2],
            rec.channels[3]);
    return rec;
}

std::array<double, 4> Capture::takeMeasurement()
{
    std::array<double, 4> v{};
    std::uint8_t e = NoError;
    session_.require(session_.link().RunOneMeasurement(v[0], v[1], v[2], v[3], e), "R1", e);
    return v;
}

} // namespace orv::cli
