/*
 * Checks the pure timebase and range rules without a form or simulator. chooseTimebase picks the
 * sample interval and record size from the mode, family, speed, channel count, double-buffer flag
 * and step. timeMinusStep and timePlusStep decide which step a button press reaches, or refuse it.
 * rangeText and GetDigits format full-scale texts and digit counts. samplesPerChannel splits a
 * record by channel code.
 */
#include "acquisition/RangeText.h"
#include "acquisition/TimebaseControls.h"
#include "acquisition/TimebaseRules.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(TimebaseRules, IntervalAndRecordSizeComeFromTheFamilyTables)
{
    struct Case {
        const char* what;
        std::uint8_t mode;
        bool seven, fast;
        int channels;
        bool db;
        int step;
        std::int32_t interval, size;
    };
    const Case cases[] = {
        {"seven-range, one channel, fast, 1ms", UNIVERSAL_SCOPE, true, true, 1, false, 7, 200, 5001},
        {"seven-range, one sample more at 500ms", UNIVERSAL_SCOPE, true, true, 1, false, 15, 540000, 927},
        {"seven-range, four channels, one more each at 1s", UNIVERSAL_SCOPE, true, true, 4, false, 16, 540000, 7412},
        {"seven-range, two channels, high resolution, DB", UNIVERSAL_SCOPE, true, false, 2, true, 9, 500, 20002},
        {"six-range, four channels, fast", UNIVERSAL_SCOPE, false, true, 4, false, 7, 2, 2008},
        {"six-range, one channel, DB, 1us", UNIVERSAL_SCOPE, false, true, 1, true, 0, 1, 3},
        {"uninterrupted, six-range", CONTINUOUS, false, true, 4, false, 7, 2, 4},
        {"uninterrupted, seven-range", CONTINUOUS, true, false, 1, true, 14, 50, 4},
        {"ignition, seven-range: totals, not per channel", DISTRIBUTOR_DI, true, true, 4, false, 9, 1000, 20000},
        {"ignition, six-range", DISTRIBUTOR_DIS, false, true, 4, true, 11, 40, 2000},
    };
    for (const Case& c : cases) {
        // This takes a channel count of 1 to 4 here, not the form's channel code used in the
        // window tests.
        const TimebaseChoice got = chooseTimebase(c.mode, c.seven, c.fast, c.channels, c.db, c.step);
        EXPECT_EQ(got.interval, c.interval) << c.what;
        EXPECT_EQ(got.bufferSize, c.size) << c.what;
    }
}

TEST(TimebaseRules, TimeStepsRefuseAndSkipAsTheModeRequires)
{
    // Six-range laboratory scope: no 1 µs step.
    EXPECT_FALSE(timeMinusStep(UNIVERSAL_SCOPE, false, 1));
    // The seven-range family does offer the 1 µs step, so the same press from step 1 reaches 0.
    // Nothing goes lower than 0, and nothing goes higher from 17.
    const auto sevenDown = timeMinusStep(UNIVERSAL_SCOPE, true, 1);
    ASSERT_TRUE(sevenDown);
    EXPECT_EQ(sevenDown->index, 0);
    EXPECT_FALSE(timeMinusStep(UNIVERSAL_SCOPE, true, 0));
    EXPECT_FALSE(timePlusStep(UNIVERSAL_SCOPE, 17));

    // Uninterrupted: the same step is allowed, and unoffered steps are skipped.
    const auto contDown = timeMinusStep(CONTINUOUS, false, 1);
    ASSERT_TRUE(contDown);
    EXPECT_EQ(contDown->index, 0);
    EXPECT_EQ(contDown->inc, 0);
    // inc is 0 for a move to the neighbouring step and ±9 for the jump between steps 4 and 14.
    const auto contUp = timePlusStep(CONTINUOUS, 4);
    ASSERT_TRUE(contUp);
    EXPECT_EQ(contUp->index, 14);
    EXPECT_EQ(contUp->inc, 9);
    const auto fromFourteen = timeMinusStep(CONTINUOUS, true, 14);
    ASSERT_TRUE(fromFourteen);
    EXPECT_EQ(fromFourteen->index, 4);
    EXPECT_EQ(fromFourteen->inc, -9);
    // Going up from 0 and from 2, the uninterrupted mode skips steps 1 and 3.
    EXPECT_EQ(timePlusStep(CONTINUOUS, 0)->index, 2);
    EXPECT_EQ(timePlusStep(CONTINUOUS, 2)->index, 4);

    // Ignition modes: 8..11 only, also from a step outside that band.
    int step = 8;
    for (int i = 0; i < 6; ++i)
        if (auto s = timePlusStep(DISTRIBUTOR_DI, step))
            step = s->index;
    EXPECT_EQ(step, 11);
    for (int i = 0; i < 6; ++i)
        if (auto s = timeMinusStep(DISTRIBUTOR_DI, true, step))
            step = s->index;
    EXPECT_EQ(step, 8);
    // From outside the ignition band a step lands on the band's nearest edge: down from 15 gives
    // 11, and up from 2 gives 8.
    EXPECT_EQ(timeMinusStep(DISTRIBUTOR_DIS, true, 15)->index, 11);
    EXPECT_EQ(timePlusStep(DISTRIBUTOR_CONVENTIONAL, 2)->index, 8);
}

TEST(TimebaseRules, RangeTextsAndDigits)
{
    EXPECT_EQ(rangeText(true, 20.0, 200.0, "V"), "\u00b14000V");
    EXPECT_EQ(rangeText(false, 20.0, 200.0, "V"), "4000V");
    EXPECT_EQ(rangeText(true, 20.0, 1.0, "V"), "\u00b120.0V");
    EXPECT_EQ(rangeText(true, 0.2, 1.0, "V"), "\u00b10.2V");
    EXPECT_EQ(rangeText(true, 0.5, 100.0, "A"), "\u00b150.0A");
    EXPECT_EQ(rangeText(true, 5.0, 0.25, "bar"), "\u00b11.3bar"); // 1.25 rounds away from zero

    struct Case { double v; int precision, decimals; };
    const Case digits[] = {{1000.5, 8, 0}, {-2000, 8, 0}, {1000, 5, 1}, {100.5, 5, 1}, {100, 5, 2},
                           {-10.5, 5, 2}, {10, 5, 3}, {0, 5, 3}};
    for (const Case& c : digits) {
        // The digits depend on the absolute value. Above 1000 gives 8 and 0, so 1000.5 and -2000
        // match. Above 100 gives 5 and 1, covering 1000 and 100.5. Above 10 gives 5 and 2,
        // covering 100 and -10.5. Anything else, such as 10 or 0, gives 5 and 3.
        const auto [p, d] = GetDigits(c.v);
        EXPECT_EQ(p, c.precision) << c.v;
        EXPECT_EQ(d, c.decimals) << c.v;
    }
}

TEST(TimebaseRules, SamplesPerChannelFollowTheChannelCode)
{
    // Code 0 keeps the whole record, 1 halves it and 2 quarters it. A code outside these, such as
    // 7, keeps it whole.
    EXPECT_EQ(samplesPerChannel(5001, 0), 5001);
    EXPECT_EQ(samplesPerChannel(20002, 1), 10001);
    EXPECT_EQ(samplesPerChannel(2008, 2), 502);
    EXPECT_EQ(samplesPerChannel(5001, 7), 5001);
}

} // namespace
} // namespace orv
