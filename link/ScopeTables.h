// The fixed range and timebase tables of both instrument families.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

using StepTable = std::array<std::int32_t, 18>;

// Range texts and full-scale values by range index.
extern const std::array<const char*, 6> CchannelDividers;
extern const std::array<double, 6> AchannelDividers;
extern const std::array<const char*, 7> CchannelDividersZefa;
extern const std::array<double, 7> AchannelDividersZefa;

// Per timebase step (0..17).
extern const std::array<const char*, 18> CTimePerSample;   // step text (UTF-8)
extern const StepTable CTimePerSampleR;                     // screen record length, microseconds
extern const std::array<const char*, 18> CUTimePerSampleR;  // step text in the uninterrupted mode, "0" = not offered
extern const StepTable KUTimePerSampleR;                    // roll screen factor, 999 = not offered
extern const std::array<double, 18> UTimePerSampleR;        // roll points per second, 999 = not offered

// Sample interval and record size tables (intervals in ns on the seven-range
// instruments, in microseconds on the six-range ones).

extern const StepTable ATimePerSampleZefa1;
extern const StepTable ABuferSizeZefa1;
extern const StepTable ATimePerSampleZefa2;
extern const StepTable ABuferSizeZefa2;
extern const StepTable ATimePerSampleZefa4;
extern const StepTable ABuferSizeZefa4;
extern const StepTable ATimePerSampleZefa1DB;
extern const StepTable ABuferSizeZefa1DB;
extern const StepTable ATimePerSampleZefa2DB;
extern const StepTable ABuferSizeZefa2DB;
extern const StepTable ATimePerSampleZefa4DB;
extern const StepTable ABuferSizeZefa4DB;
extern const StepTable ATimePerSampleZefaSlow1;
extern const StepTable ABuferSizeZefaSlow1;
extern const StepTable ATimePerSampleZefaSlow2;
extern const StepTable ABuferSizeZefaSlow2;
extern const StepTable ATimePerSampleZefaSlow4;
extern const StepTable ABuferSizeZefaSlow4;
extern const StepTable ATimePerSampleZefaSlow1DB;
extern const StepTable ABuferSizeZefaSlow1DB;
extern const StepTable ATimePerSampleZefaSlow2DB;
extern const StepTable ABuferSizeZefaSlow2DB;
extern const StepTable ATimePerSampleZefaSlow4DB;
extern const StepTable ABuferSizeZefaSlow4DB;
extern const StepTable ATimePerSample1;
extern const StepTable ABuferSize1;
extern const StepTable ATimePerSample2;
extern const StepTable ABuferSize2;
extern const StepTable ATimePerSample4;
extern const StepTable ABuferSize4;
extern const StepTable ATimePerSample1DB;
extern const StepTable ABuferSize1DB;
extern const StepTable ATimePerSample2DB;
extern const StepTable ABuferSize2DB;
extern const StepTable ATimePerSample4DB;
extern const StepTable ABuferSize4DB;
extern const StepTable ATimePerSampleSlow1;
extern const StepTable ABuferSizeSlow1;
extern const StepTable ATimePerSampleSlow2;
extern const StepTable ABuferSizeSlow2;
extern const StepTable ATimePerSampleSlow4;
extern const StepTable ABuferSizeSlow4;
extern const StepTable ATimePerSampleSlow1DB;
extern const StepTable ABuferSizeSlow1DB;
extern const StepTable ATimePerSampleSlow2DB;
extern const StepTable ABuferSizeSlow2DB;
extern const StepTable ATimePerSampleSlow4DB;
extern const StepTable ABuferSizeSlow4DB;
extern const StepTable ATimePerSampleDistrZEFA;
extern const StepTable ABuferSizeDistrZefa;
extern const StepTable ATimePerSampleDistr;
extern const StepTable ABuferSizeDistr;

// The interval and size tables for one choice of family, speed, channel count
// (1, 2 or 4; any other value is taken as 1) and record length ("DB").
struct TimebaseTables {
    const StepTable* interval;
    const StepTable* size;
};
TimebaseTables labScopeTables(bool sevenRange, bool fast, int channelCount, bool doubleBuffer);
// The tables of the three distributor modes (sizes are totals over all channels).
TimebaseTables distributorTables(bool sevenRange);

} // namespace orv
