#include "simulator/Recorder.h"

#include "link/ScopeRecords.h"

#include <algorithm>
#include <cmath>

namespace orv::sim {

namespace {

// Raw sample of `signal` (noise drawn for input `input`) converted through the
// range and calibration of `channel`.
std::uint8_t rawAt(const InstrumentConfig& config, const InstrumentFamily& family, const SimCalibration& cal,
                   const InputSignal& signal, int input, int channel, double t)
{
    const int range = config.ranges[channel - 1];
    return cal.rawFromVolts(channel, range, family.fullScale(range), signalValue(signal, input, t));
}

struct TriggerResult {
    bool found = false;
    long long index = 0; // sample index (from t0) of the trigger point, or where the wait ended
};

// Searches the source for the level crossing with the slope.  A crossing counts
// only once the pre-trigger part is filled (index >= pre) and only after the
// signal has been on the other side of a small hysteresis band, as a comparator
// with hysteresis would see it.
TriggerResult searchTrigger(const InstrumentConfig& config, const InstrumentFamily& family, const Signals& signals,
                            double t0, double dt, long long pre)
{
    const int source = std::clamp<int>(config.trigSource, 1, 4);
    const double fs = family.fullScale(config.ranges[source - 1]);
    const double level = config.level / 1000.0 * fs / 1.5;
    const double hysteresis = 0.01 * fs;
    const double wait = config.timeLimit > 0 ? config.timeLimit * 1e-6 : kDefaultTriggerWait;
    const long long last = std::min(kMaxSearchSamples, pre + std::max<long long>(1, std::llround(wait / dt)));
    const InputSignal& s = signals[source - 1];
    const bool rising = config.slope == 1;
    bool armed = false;
    for (long long k = 0; k <= last; ++k) {
        const double v = signalValue(s, source, t0 + k * dt);
        if (rising ? v < level - hysteresis : v > level + hysteresis) {
            armed = true;
        } else if (armed && (rising ? v >= level : v <= level)) {
            if (k >= pre)
                return {true, k};
            armed = false; // too early: the pre-trigger memory is not full yet
        }
    }
    return {false, last + 1};
}

TakenRecord interleaved(const InstrumentConfig& config, const InstrumentFamily& family, const Signals& signals,
                        const SimCalibration& cal, double t0)
{
    TakenRecord rec;
    const int count = config.channels == 2 || config.channels == 4 ? config.channels : 1;
    const long long total = config.bufferSize;
    const long long perChannel = (total + count - 1) / count;
    const long long pre = std::min<long long>(config.preTrigger, std::max<long long>(perChannel - 1, 0));
    const double dt = family.intervalSeconds(config.interval);

    long long startIndex = 0;
    if (config.slope == 1 || config.slope == 2) {
        const TriggerResult tr = searchTrigger(config, family, signals, t0, dt, pre);
        rec.triggered = tr.found;
        startIndex = tr.found ? tr.index - pre : tr.index; // no trigger: run free after the wait
    }
    rec.firstSample = t0 + startIndex * dt;
    rec.seconds = (startIndex + perChannel) * dt;
    rec.bytes.resize(static_cast<std::size_t>(total));
    for (long long i = 0; i < total; ++i) {
        const int channel = static_cast<int>(i % count) + 1;
        const long long j = i / count;
        rec.bytes[i] = rawAt(config, family, cal, signals[channel - 1], channel, channel, rec.firstSample + j * dt);
    }
    return rec;
}

// The distributor modes: four blocks (A, B, C, D) of d div 4 samples, each
// starting a little before an ignition event.  DISTRIBUTOR_CONVENTIONAL cuts the
// four blocks from successive firings of the one coil on input A (starting at
// cylinder one when the cylinder-one pickup is there); the other two modes take
// each block from its own input, one coil per cylinder.
TakenRecord distributor(const InstrumentConfig& config, const InstrumentFamily& family, const Signals& signals,
                        const SimCalibration& cal, double t0)
{
    TakenRecord rec;
    const long long total = config.bufferSize;
    const long long block = total / 4;
    const double dt = family.intervalSeconds(config.interval);
    const long long lead =
        config.preTrigger > 0 ? std::min<long long>(config.preTrigger, std::max<long long>(block - 1, 0)) : block / 16;
    constexpr double horizon = 2.0;

    std::array<double, 4> starts{};
    std::array<int, 4> sources{1, 2, 3, 4};
    if (config.mode == DISTRIBUTOR_CONVENTIONAL) {
        sources = {1, 1, 1, 1};
        const InputSignal& coil = signals[0];
        SignalEvent e;
        bool ok = nextEvent(coil, t0 + lead * dt, horizon, e);
        const bool wantOne = marksCylinderOne(coil);
        for (int guard = 0; ok && wantOne && e.cylinder != 0 && guard < 16; ++guard)
            ok = nextEvent(coil, e.time + dt, horizon, e);
        bool sawOne = false;
        for (int k = 0; k < 4; ++k) {
            if (ok) {
                starts[k] = e.time - lead * dt;
                sawOne = sawOne || e.cylinder == 0;
                ok = nextEvent(coil, e.time + dt, horizon, e);
            } else {
                starts[k] = (k == 0 ? t0 : starts[k - 1]) + (k == 0 ? 0 : block * dt);
            }
        }
        rec.triggered = sawOne || ok;
        rec.syncStatus = wantOne && sawOne ? 1 : 0;
    } else {
        for (int k = 0; k < 4; ++k) {
            SignalEvent e;
            if (nextEvent(signals[k], t0 + lead * dt, horizon, e)) {
                starts[k] = e.time - lead * dt;
                rec.triggered = true;
            } else {
                starts[k] = t0;
            }
        }
    }
    rec.firstSample = starts[0];
    rec.bytes.assign(static_cast<std::size_t>(total), 128);
    double end = t0;
    for (int k = 0; k < 4; ++k) {
        for (long long j = 0; j < block; ++j)
            rec.bytes[k * block + j] = rawAt(config, family, cal, signals[sources[k] - 1], sources[k], k + 1, starts[k] + j * dt);
        end = std::max(end, starts[k] + block * dt);
    }
    rec.seconds = end - t0;
    return rec;
}

} // namespace

TakenRecord takeRecord(const InstrumentConfig& config, const InstrumentFamily& family, const Signals& signals,
                       const SimCalibration& calibration, double t0)
{
    if (isDistributorMode(config.mode))
        return distributor(config, family, signals, calibration, t0);
    return interleaved(config, family, signals, calibration, t0);
}

std::uint8_t sampleNow(const InstrumentConfig& config, const InstrumentFamily& family, const Signals& signals,
                       const SimCalibration& calibration, int channel, double t)
{
    return rawAt(config, family, calibration, signals[channel - 1], channel, channel, t);
}

} // namespace orv::sim
