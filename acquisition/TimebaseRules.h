// The table rules of the timebase: which sample interval and record size a
// step needs in each scope mode, and how the time step buttons move through
// the steps (with the skips of the uninterrupted mode).  Pure functions, so the
// choices can be checked without an instrument.
#pragma once

#include <cstdint>
#include <optional>

namespace orv {

struct TimebaseChoice {
    std::int32_t interval = 0;   // sample interval (ns on seven-range, µs on six-range instruments)
    std::int32_t bufferSize = 0; // samples over all streamed channels, as sent to the instrument
};

// Interval and record size of `step` (0..17; other values are taken as the
// nearest step).  `channelCount` is the number of streamed channels (1, 2, 4).
TimebaseChoice chooseTimebase(std::uint8_t scopeMode, bool sevenRange, bool fast, int channelCount,
                              bool doubleBuffer, int step);

// The steps the uninterrupted mode offers: a step it does not offer moves to
// the next offered one downwards (1 -> 0, 3 -> 2, 5..13 -> 4) or upwards
// (1 -> 2, 3 -> 4, 5..13 -> 14).
int continuousStepDown(int step);
int continuousStepUp(int step);

struct TimeStep {
    int index = 0; // the new TPSIndex
    int inc = 0;   // TPSInc: how far the uninterrupted mode moved the step on
};

// The step the time-minus button leads to, or nothing when it refuses.
// `lastStep` is the index of the last step text (17).
std::optional<TimeStep> timeMinusStep(std::uint8_t scopeMode, bool sevenRange, int step);
std::optional<TimeStep> timePlusStep(std::uint8_t scopeMode, int step, int lastStep = 17);

// Samples per channel of a record of `bufferSize` samples for channel-count
// code 0, 1, 2 (any other code counts as one channel).
int samplesPerChannel(int bufferSize, int activeChannelsCode);

} // namespace orv
