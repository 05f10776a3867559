// Taking one record the way the instrument does: wait for the trigger on the
// source channel (level crossing with the slope, placed at the pre-trigger
// index), then sample the streamed channels at the set interval and lay the
// bytes out as the scope mode delivers them.
#pragma once

#include "simulator/InstrumentConfig.h"
#include "simulator/InstrumentFamily.h"
#include "simulator/SimCalibration.h"
#include "simulator/Signals.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orv::sim {

struct TakenRecord {
    std::vector<std::uint8_t> bytes;
    std::uint8_t syncStatus = 0; // 1: cylinder one is in the record (DISTRIBUTOR_CONVENTIONAL)
    bool triggered = false;      // a trigger (or an event in the distributor modes) placed the record
    double firstSample = 0.0;    // signal time of the first sample (of block A in the distributor modes)
    double seconds = 0.0;        // signal time from the request to the last sample taken
};

// Longest trigger search when no time limit is set, and the hard cap on the
// samples examined (the instrument then runs free).
inline constexpr double kDefaultTriggerWait = 0.2;
inline constexpr long long kMaxSearchSamples = 4'000'000;

using Signals = std::array<InputSignal, 4>;

// Takes a record requested at signal time t0.
TakenRecord takeRecord(const InstrumentConfig& config, const InstrumentFamily& family, const Signals& signals,
                       const SimCalibration& calibration, double t0);

// One raw sample of input `channel` (1..4) at time t through its current range.
std::uint8_t sampleNow(const InstrumentConfig& config, const InstrumentFamily& family, const Signals& signals,
                       const SimCalibration& calibration, int channel, double t);

} // namespace orv::sim
