/*
 * Holds the constant range and timebase tables and picks, from instrument family, speed, channel
 * count and the DB flag, which pair of sample-interval and record-size tables applies. Every
 * timebase table is indexed by the same step 0..17, so a caller keeps one step index and reads the
 * text, screen length, interval and size at that index. The selectors return pointers to these
 * namespace-scope constants, which exist for the whole program, so callers may keep the pointers.
 */
#include "link/ScopeTables.h"

namespace orv {

// Texts and full-scale values are parallel arrays: CchannelDividers[i] names AchannelDividers[i].
// The last index, 5 here and 6 in the seven-range pair, is the ±20 V range that SetupScope sends
// as its default divider index.
const std::array<const char*, 6> CchannelDividers{"\u00b10.5V", "\u00b11.0V", "\u00b12.0V", "\u00b15.0V", "\u00b110.0V", "\u00b120.0V"};
const std::array<double, 6> AchannelDividers{0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
// The seven-range family adds ±0.2 V in front, so every other range sits one index higher than in
// the six-range pair; the same index means different ranges in the two families.
const std::array<const char*, 7> CchannelDividersZefa{"\u00b10.2V", "\u00b10.5V", "\u00b11.0V", "\u00b12.0V", "\u00b15.0V", "\u00b110.0V", "\u00b120.0V"};
const std::array<double, 7> AchannelDividersZefa{0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};

const std::array<const char*, 18> CTimePerSample{"1\u03bcs", "10\u03bcs", "20\u03bcs", "50\u03bcs", "100\u03bcs", "200\u03bcs", "500\u03bcs", "1ms", "2ms", "5ms", "10ms", "20ms", "50ms", "100ms", "200ms", "500ms", "1s", "2s"};
const StepTable CTimePerSampleR{1, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000};
// The three uninterrupted-mode tables mark the same steps as not offered (1, 3, 5 and 6..13), so
// only steps 0, 2, 4 and 14..17 have a roll text, a screen factor and a rate.
const std::array<const char*, 18> CUTimePerSampleR{"2s", "0", "5s", "0", "10s", "0", "0", "0", "0", "0", "0", "0", "0", "0", "30s", "60s", "120s", "600s"};
const StepTable KUTimePerSampleR{60, 999, 60, 999, 60, 999, 999, 999, 999, 999, 999, 999, 999, 999, 50, 70, 100, 300};
const std::array<double, 18> UTimePerSampleR{30, 999, 36, 999, 30, 999, 999, 999, 999, 999, 999, 999, 999, 999, 25, 18.666, 14.1666, 9};

// Interval and size tables are used in pairs at one step. At step 7 this pair gives 200 ns and
// 5001 samples: 5000 intervals span 1,000,000 ns, the 1000 µs of CTimePerSampleR[7]. The 1, 2 and
// 4 channel tables of this fast family hold identical values.
const StepTable ATimePerSampleZefa1{50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000, 540000, 540000, 540000};
const StepTable ABuferSizeZefa1{21, 201, 401, 1001, 2001, 4001, 5001, 5001, 4001, 5001, 5001, 4001, 5001, 5001, 5001, 926, 1852, 3704};
const StepTable ATimePerSampleZefa2{50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000, 540000, 540000, 540000};
const StepTable ABuferSizeZefa2{21, 201, 401, 1001, 2001, 4001, 5001, 5001, 4001, 5001, 5001, 4001, 5001, 5001, 5001, 926, 1852, 3704};
const StepTable ATimePerSampleZefa4{50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000, 540000, 540000, 540000};
const StepTable ABuferSizeZefa4{21, 201, 401, 1001, 2001, 4001, 5001, 5001, 4001, 5001, 5001, 4001, 5001, 5001, 5001, 926, 1852, 3704};
// DB sizes are about twice the plain ones at the same interval: 2 × (21 − 1) + 1 = 41 at step 0
// and 2 × (5001 − 1) + 1 = 10001 at step 7, so the record spans twice the screen length.
const StepTable ATimePerSampleZefa1DB{50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000, 540000, 540000, 540000};
const StepTable ABuferSizeZefa1DB{41, 401, 801, 2001, 4001, 8001, 10001, 10001, 8001, 10001, 10001, 8001, 10001, 10001, 10001, 1852, 3704, 7408};
const StepTable ATimePerSampleZefa2DB{50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000, 540000, 540000, 540000};
const StepTable ABuferSizeZefa2DB{41, 401, 801, 2001, 4001, 8001, 10001, 10001, 8001, 10001, 10001, 8001, 10001, 10001, 10001, 1852, 3704, 7408};
const StepTable ATimePerSampleZefa4DB{50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000, 540000, 540000, 540000};
const StepTable ABuferSizeZefa4DB{41, 401, 801, 2001, 4001, 8001, 10001, 10001, 8001, 10001, 10001, 8001, 10001, 10001, 10001, 1852, 3704, 7408};
// In the slow families the channel count changes both interval and size at one step: step 7 is 50
// ns × 20001 samples for one channel but 100 ns × 10001 for four.
const StepTable ATimePerSampleZefaSlow1{50, 50, 50, 50, 50, 50, 50, 50, 100, 500, 500, 1000, 5000, 5000, 10000, 25000, 50000, 100000};
const StepTable ABuferSizeZefaSlow1{21, 201, 401, 1001, 2001, 4001, 10001, 20001, 20001, 10001, 20001, 20001, 10001, 20001, 20001, 20001, 20001, 20001};
const StepTable ATimePerSampleZefaSlow2{50, 50, 50, 50, 50, 50, 50, 50, 100, 500, 500, 1000, 5000, 5000, 10000, 25000, 50000, 100000};
const StepTable ABuferSizeZefaSlow2{21, 201, 401, 1001, 2001, 4001, 10001, 20001, 20001, 10001, 20001, 20001, 10001, 20001, 20001, 20001, 20001, 20001};
const StepTable ATimePerSampleZefaSlow4{50, 50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000};
const StepTable ABuferSizeZefaSlow4{21, 201, 401, 1001, 2001, 4001, 10001, 10001, 10001, 10001, 10001, 10001, 10001, 10001, 10001, 10001, 10001, 10001};
const StepTable ATimePerSampleZefaSlow1DB{50, 50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000};
const StepTable ABuferSizeZefaSlow1DB{41, 401, 801, 2001, 4001, 8001, 20001, 20001, 20001, 20001, 20001, 20001, 20001, 20001, 20001, 20001, 20001, 20001};
const StepTable ATimePerSampleZefaSlow2DB{50, 50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000};
const StepTable ABuferSizeZefaSlow2DB{41, 401, 801, 2001, 4001, 8001, 20001, 20001, 20001, 10001, 20001, 20001, 20001, 20001, 20001, 20001, 20001, 20001};
const StepTable ATimePerSampleZefaSlow4DB{50, 50, 50, 50, 50, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 40000, 100000, 200000, 400000};
const StepTable ABuferSizeZefaSlow4DB{41, 401, 801, 2001, 4001, 8001, 10001, 10001, 8001, 10001, 10001, 8001, 10001, 10001, 10001, 10001, 10001, 10001};
// At step 7 the fast single-channel six-range pair gives 2 µs × 501 samples, 500 intervals or 1000
// µs, the same span as the seven-range pair.
const StepTable ATimePerSample1{1, 1, 1, 1, 1, 1, 1, 2, 4, 4, 4, 10, 20, 40, 400, 540, 540, 540};
const StepTable ABuferSize1{1, 11, 21, 51, 101, 201, 501, 501, 501, 1251, 2501, 2001, 2501, 2501, 501, 926, 1852, 3704};
const StepTable ATimePerSample2{1, 1, 1, 1, 1, 1, 1, 2, 4, 4, 4, 10, 20, 40, 400, 540, 540, 540};
const StepTable ABuferSize2{1, 11, 21, 51, 101, 201, 501, 501, 501, 1251, 2501, 2001, 2501, 2501, 501, 926, 1852, 3704};
const StepTable ATimePerSample4{1, 2, 2, 2, 2, 2, 2, 2, 4, 4, 4, 10, 20, 40, 400, 540, 540, 540};
const StepTable ABuferSize4{1, 6, 11, 26, 51, 101, 251, 501, 501, 1251, 2501, 2001, 2501, 2501, 501, 926, 1852, 3704};
const StepTable ATimePerSample1DB{1, 1, 1, 1, 1, 1, 1, 2, 4, 4, 4, 10, 20, 40, 400, 540, 540, 540};
const StepTable ABuferSize1DB{2, 21, 41, 101, 201, 401, 1001, 1001, 1001, 2501, 5001, 4001, 5001, 5001, 1001, 1852, 3704, 7408};
const StepTable ATimePerSample2DB{1, 1, 1, 1, 1, 1, 1, 2, 4, 4, 4, 10, 20, 40, 400, 540, 540, 540};
const StepTable ABuferSize2DB{2, 21, 41, 101, 201, 401, 1001, 1001, 1001, 2501, 5001, 4001, 5001, 5001, 1001, 1852, 3704, 7408};
const StepTable ATimePerSample4DB{1, 2, 2, 2, 2, 2, 2, 2, 4, 4, 10, 10, 25, 50, 400, 125, 250, 1000};
const StepTable ABuferSize4DB{2, 11, 21, 51, 101, 201, 501, 1001, 1001, 2501, 2001, 4001, 4001, 4001, 1001, 2001, 2001, 4001};
const StepTable ATimePerSampleSlow1{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 10, 16, 40, 80, 125};
const StepTable ABuferSizeSlow1{1, 11, 21, 51, 101, 201, 501, 1001, 2001, 5001, 10001, 10001, 12501, 10001, 12501, 12501, 12501, 16001};
const StepTable ATimePerSampleSlow2{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 10, 16, 25, 100, 125, 250};
const StepTable ABuferSizeSlow2{1, 11, 21, 51, 101, 201, 501, 1001, 2001, 5001, 5001, 5001, 5001, 6251, 8001, 5001, 8001, 8001};
const StepTable ATimePerSampleSlow4{1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 4, 10, 16, 25, 50, 125, 250, 500};
const StepTable ABuferSizeSlow4{1, 6, 11, 26, 51, 101, 251, 501, 1001, 2501, 2501, 2001, 3126, 4001, 4001, 4001, 4001, 4001};
const StepTable ATimePerSampleSlow1DB{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 10, 20, 32, 80, 160, 250};
const StepTable ABuferSizeSlow1DB{2, 21, 41, 101, 201, 401, 1001, 2001, 4001, 10001, 10001, 10001, 10001, 10001, 12501, 12501, 12501, 16001};
const StepTable ATimePerSampleSlow2DB{1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 4, 10, 20, 32, 50, 200, 250, 500};
const StepTable ABuferSizeSlow2DB{2, 21, 41, 101, 201, 401, 1001, 2001, 4001, 5001, 5001, 4001, 5001, 6251, 8001, 5001, 8001, 8001};
const StepTable ATimePerSampleSlow4DB{1, 2, 2, 2, 2, 2, 2, 2, 2, 4, 10, 10, 32, 50, 100, 250, 500, 1000};
const StepTable ABuferSizeSlow4DB{2, 11, 21, 51, 101, 201, 501, 1001, 2001, 2501, 2001, 4001, 3126, 4001, 4001, 4001, 4001, 4001};
// The distributor pairs hold the size fixed over runs of steps while the interval grows, so the
// recorded span lengthens with the step.
const StepTable ATimePerSampleDistrZEFA{500, 500, 500, 500, 500, 500, 500, 500, 500, 1000, 2000, 4000, 4000, 4000, 4000, 4000, 4000, 4000};
const StepTable ABuferSizeDistrZefa{16000, 16000, 16000, 16000, 16000, 16000, 16000, 16000, 16000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000, 20000};
const StepTable ATimePerSampleDistr{4, 4, 4, 4, 4, 4, 4, 4, 4, 10, 20, 40, 40, 40, 40, 40, 40, 40};
const StepTable ABuferSizeDistr{2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000};

// Each family has twelve pairs, chosen by speed, then DB, then channel count; every branch takes
// interval and size from the same Row, so their step indices stay matched.
TimebaseTables labScopeTables(bool sevenRange, bool fast, int channelCount, bool doubleBuffer)
{
    // Any count but 2 or 4 falls back to 1: channelCount 3, 0 or a negative value all give the
    // single-channel tables.
    const int n = (channelCount == 2 || channelCount == 4) ? channelCount : 1;
    // [family][fast][db][n]
    struct Row { const StepTable* i[3]; const StepTable* s[3]; };
    auto pick = [n](const Row& r) {
        // Maps n to a Row column: 1 → 0, 2 → 1, 4 → 2. For example labScopeTables(true, true, 2,
        // false) reaches the plain fast seven-range row and returns ATimePerSampleZefa2 with
        // ABuferSizeZefa2.
        const int k = n == 1 ? 0 : n == 2 ? 1 : 2;
        return TimebaseTables{r.i[k], r.s[k]};
    };
    // The family is decided first; inside it, fast and DB pick one of four rows, in the same order
    // as the six-range branch below.
    if (sevenRange) {
        if (fast) {
            if (doubleBuffer)
                return pick({{&ATimePerSampleZefa1DB, &ATimePerSampleZefa2DB, &ATimePerSampleZefa4DB},
                             {&ABuferSizeZefa1DB, &ABuferSizeZefa2DB, &ABuferSizeZefa4DB}});
            return pick({{&ATimePerSampleZefa1, &ATimePerSampleZefa2, &ATimePerSampleZefa4},
                         {&ABuferSizeZefa1, &ABuferSizeZefa2, &ABuferSizeZefa4}});
        }
        if (doubleBuffer)
            return pick({{&ATimePerSampleZefaSlow1DB, &ATimePerSampleZefaSlow2DB, &ATimePerSampleZefaSlow4DB},
                         {&ABuferSizeZefaSlow1DB, &ABuferSizeZefaSlow2DB, &ABuferSizeZefaSlow4DB}});
        return pick({{&ATimePerSampleZefaSlow1, &ATimePerSampleZefaSlow2, &ATimePerSampleZefaSlow4},
                     {&ABuferSizeZefaSlow1, &ABuferSizeZefaSlow2, &ABuferSizeZefaSlow4}});
    }
    if (fast) {
        if (doubleBuffer)
            return pick({{&ATimePerSample1DB, &ATimePerSample2DB, &ATimePerSample4DB},
                         {&ABuferSize1DB, &ABuferSize2DB, &ABuferSize4DB}});
        return pick({{&ATimePerSample1, &ATimePerSample2, &ATimePerSample4},
                     {&ABuferSize1, &ABuferSize2, &ABuferSize4}});
    }
    if (doubleBuffer)
        return pick({{&ATimePerSampleSlow1DB, &ATimePerSampleSlow2DB, &ATimePerSampleSlow4DB},
                     {&ABuferSizeSlow1DB, &ABuferSizeSlow2DB, &ABuferSizeSlow4DB}});
    return pick({{&ATimePerSampleSlow1, &ATimePerSampleSlow2, &ATimePerSampleSlow4},
                 {&ABuferSizeSlow1, &ABuferSizeSlow2, &ABuferSizeSlow4}});
}

// Takes only the family flag, so speed, channel count and DB have no effect on distributor timing.
TimebaseTables distributorTables(bool sevenRange)
{
    return sevenRange ? TimebaseTables{&ATimePerSampleDistrZEFA, &ABuferSizeDistrZefa}
                      : TimebaseTables{&ATimePerSampleDistr, &ABuferSizeDistr};
}

} // namespace orv
