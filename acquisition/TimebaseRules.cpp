/*
 * Turns a timebase step into the sample interval and record size to send, and works out where the
 * time-minus and time-plus buttons lead. chooseTimebase picks a table by scope mode: a fixed pair
 * for the uninterrupted mode, distributor tables whose sizes are already totals, or lab-scope
 * tables whose per-channel size it scales by the streamed channel count. The step functions refuse
 * moves past each mode's limits. In the uninterrupted mode they pass the result through
 * continuousStepDown or continuousStepUp and report the extra distance as inc.
 */
#include "acquisition/TimebaseRules.h"

#include "link/ScopeRecords.h"
#include "link/ScopeTables.h"

#include <algorithm>

namespace orv {

namespace {
// Out-of-range steps read the nearest table row, so -3 reads row 0 and 25 reads row 17.
std::size_t row(int step) { return static_cast<std::size_t>(std::clamp(step, 0, 17)); }
} // namespace

TimebaseChoice chooseTimebase(std::uint8_t scopeMode, bool sevenRange, bool fast, int channelCount,
                              bool doubleBuffer, int step)
{
    const std::size_t r = row(step);
    if (scopeMode == CONTINUOUS) {
        // Single four-channel measurements: the record size is one sample per channel.
        return {sevenRange ? 50 : 2, 4};
    }
    if (isDistributorMode(scopeMode)) {
        const TimebaseTables t = distributorTables(sevenRange);
        return {(*t.interval)[r], (*t.size)[r]}; // sizes of these tables are totals already
    }
    // Any other count, such as 3, is treated as one streamed channel.
    const int n = (channelCount == 2 || channelCount == 4) ? channelCount : 1;
    const TimebaseTables t = labScopeTables(sevenRange, fast, n, doubleBuffer);
    const std::int32_t size = (*t.size)[r];
    if (sevenRange) {
        // The last three steps of the seven-range tables are one interval short
        // of the record length: one more sample per channel covers it.
        std::int32_t total = size * n;
        // Example: row 16 with size 500 and n = 2 gives 500 × 2 + 2 = 1002.
        if (r >= 15)
            total += n;
        return {(*t.interval)[r], total};
    }
    // Six-range sizes are one short per channel: size 1000 with n = 2 gives (1000 + 1) × 2 = 2002.
    return {(*t.interval)[r], (size + 1) * n};
}

int continuousStepDown(int step)
{
    if (step == 1)
        return 0;
    if (step == 3)
        return 2;
    if (step >= 5 && step <= 13)
        return 4;
    return step;
}

int continuousStepUp(int step)
{
    if (step == 1)
        return 2;
    if (step == 3)
        return 4;
    if (step >= 5 && step <= 13)
        return 14;
    return step;
}

std::optional<TimeStep> timeMinusStep(std::uint8_t scopeMode, bool sevenRange, int step)
{
    if (isDistributorMode(scopeMode) && step == 8)
        return std::nullopt;
    if (step <= 0)
        return std::nullopt;
    // The six-range instruments cannot cover a 1 µs record.
    if (!sevenRange && step == 1 && scopeMode != CONTINUOUS)
        return std::nullopt;
    TimeStep s{step - 1, 0};
    // Distributor modes keep the step within 8..11; together with the checks at 8 and 11 this
    // bounds the buttons.
    if (isDistributorMode(scopeMode))
        s.index = std::clamp(s.index, 8, 11);
    if (scopeMode == CONTINUOUS) {
        const int before = s.index;
        s.index = continuousStepDown(before);
        // inc is the extra move made by the skip: step 6 minus gives 5, which continuousStepDown
        // turns into 4, so inc = -1.
        s.inc = s.index - before;
    }
    return s;
}

std::optional<TimeStep> timePlusStep(std::uint8_t scopeMode, int step, int lastStep)
{
    if (isDistributorMode(scopeMode) && step == 11)
        return std::nullopt;
    if (step >= lastStep)
        return std::nullopt;
    TimeStep s{step + 1, 0};
    if (isDistributorMode(scopeMode))
        s.index = std::clamp(s.index, 8, 11);
    if (scopeMode == CONTINUOUS) {
        const int before = s.index;
        s.index = continuousStepUp(before);
        // Step 4 plus gives 5, which continuousStepUp turns into 14, so index = 14 and inc = 9.
        s.inc = s.index - before;
    }
    return s;
}

int samplesPerChannel(int bufferSize, int activeChannelsCode)
{
    switch (activeChannelsCode) {
    // Code 1 halves the record and code 2 quarters it: 4000 samples with code 2 gives 1000 per
    // channel.
    case 1: return bufferSize / 2;
    case 2: return bufferSize / 4;
    default: return bufferSize;
    }
}

} // namespace orv
