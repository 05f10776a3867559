#include "acquisition/TriggerRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv {
namespace {

TEST(TriggerRules, ThresholdTextShowsTheLevelInTheProbeUnit)
{
    TriggerSource c;
    c.R = 2.0;
    c.Factor = 10.0;
    EXPECT_EQ(thresholdText(c, 0.75, "V"), "10.00V");
    // Probe offset and DC offset: (0.3 / 1.5 x 20 - 1) x 2 - 0.5 = 5.5
    TriggerSource p;
    p.R = 20.0;
    p.Factor = 2.0;
    p.Offset = 1.0;
    p.D = 0.5;
    EXPECT_EQ(thresholdText(p, 0.3, "A"), "5.50A");
    EXPECT_EQ(thresholdText(TriggerSource{}, -1.5, "V"), "-20.00V");
}

// The level line is drawn where SetAxis puts it; reading the level back from
// that position must give the level again, for every display state.
TEST(TriggerRules, LevelFromTheLinePositionInvertsTheDrawing)
{
    struct Case { double R, Offset, D, Bi; bool inverted; double yZero, yShift, level; };
    const Case cases[] = {
        {20.0, 0.0, 0.0, 1.0, false, 0, 0, 0.75},
        {2.0, 0.5, 0.2, 1.0, false, 256, 0, -0.4},
        {5.0, 0.0, 1.0, 0.5, false, 1280, 0, 0.9},
        {1.0, 0.0, 0.0, 1.0, true, 0, 0, 0.3},
        {10.0, 2.0, 0.0, 0.5, true, -1280, 0, 1.2},
        {0.2, 0.0, 0.0, 1.0, true, 512, -256, -1.1},
    };
    for (const Case& k : cases) {
        TriggerSource c;
        c.R = k.R;
        c.Offset = k.Offset;
        c.D = k.D;
        c.Bi = k.Bi;
        c.I1 = k.inverted ? 2560 : 0;
        c.I2 = k.inverted ? 1 : -1;
        c.S = k.yZero + k.yShift;
        c.inverted = k.inverted;
        const double M = (c.R * k.level / 1.5 - c.Offset - c.D) / c.R * 1280 / c.Bi + 1280;
        const double y = c.I1 - (c.I2 * k.yZero + M + c.I2 * k.yShift) * c.I2;
        EXPECT_NEAR(levelFromLinePosition(c, y), k.level, 1e-12) << k.level;
    }
}

TEST(TriggerRules, SlopeButtonsFollowTheMiddleLine)
{
    EXPECT_EQ(slopeButtonFor(1, 2.0, 1.0, 4), 1);
    EXPECT_EQ(slopeButtonFor(1, 1.0, 1.0, 4), 1);
    EXPECT_EQ(slopeButtonFor(1, 0.5, 1.0, 4), 3);
    EXPECT_EQ(slopeButtonFor(2, 2.0, 1.0, 1), 2);
    EXPECT_EQ(slopeButtonFor(2, 0.5, 1.0, 1), 4);
    EXPECT_EQ(slopeButtonFor(0, 0.5, 1.0, 3), 3);
    EXPECT_EQ(slopeOfButton(3, 0), 1);
    EXPECT_EQ(slopeOfButton(4, 0), 2);
    EXPECT_EQ(slopeOfButton(0, 2), 2);
}

TEST(TriggerRules, ThresholdWatchKeepsLevelsBetweenSeventyAndHundredPercent)
{
    struct Case { double level, point; bool drifted; };
    const Case cases[] = {
        {0.5, 0.6, false}, {0.6, 0.6, false}, {0.42, 0.6, false}, {0.4, 0.6, true}, {0.61, 0.6, true},
        {-0.5, -0.6, false}, {-0.42, -0.6, false}, {-0.4, -0.6, true}, {-0.7, -0.6, true},
        {0.5, -0.6, true}, {-0.5, 0.6, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(thresholdDrifted(c.level, c.point), c.drifted) << c.level << " against " << c.point;
}

TEST(TriggerRules, ManualThresholdAndPreTriggerLimits)
{
    EXPECT_DOUBLE_EQ(thresholdStep(1.45, 1.0, +1), 1.5);  // 1.65 is stored as 1.5
    EXPECT_DOUBLE_EQ(thresholdStep(-1.45, 1.0, -1), -1.5);
    EXPECT_NEAR(thresholdStep(0.0, 20.0, +1), 0.01, 1e-15); // 2/15 V on every range
    EXPECT_NEAR(thresholdStep(0.0, 0.2, -1), -1.0, 1e-15);

    EXPECT_EQ(clampPreTrigger(-5, 5001), 0);
    EXPECT_EQ(clampPreTrigger(4505, 5001), 4500); // 4500.9 truncated
    EXPECT_EQ(clampPreTrigger(4500, 5001), 4500);
    EXPECT_EQ(clampPreTrigger(100, 1), 0);

    struct Digits { std::int64_t span; int digits; };
    const Digits table[] = {{1, 0}, {10, 2}, {50, 2}, {100, 1}, {500, 1}, {1000, 0}, {5000, 0}, {10000, 2},
                            {20000, 2}, {50000, 1}, {500000, 1}, {1000000, 0}, {4000000, 0}};
    for (const Digits& d : table)
        EXPECT_EQ(preTriggerDigits(d.span), d.digits) << d.span;
}

// A trace of channel values drawn on a normal, bipolar ±1 V channel (or an
// inverted one); the single-capture search reads it back.
class SingleCapture : public ::testing::Test {
protected:
    std::vector<ChartPoint> points;
    SingleCaptureInput in;

    // n samples: `low` volts up to index `edge` - 1, then `high`.
    void stepTrace(int n, int edge, double low, double high, bool inverted = false)
    {
        in.source = TriggerSource{};
        in.source.R = 1.0;
        in.source.inverted = inverted;
        in.source.I1 = inverted ? 2560 : 0;
        in.source.I2 = inverted ? 1 : -1;
        points.clear();
        for (int i = 0; i < n; ++i) {
            const double v = i < edge ? low : high;
            const double M = v * 1280 + 1280;
            points.push_back({static_cast<double>(i), inverted ? 2560 - M : M, false});
        }
        in.points = &points;
        in.maxVolts = std::max(low, high);
        in.minVolts = std::min(low, high);
        in.level = 1.5 * (low + high) / 2; // half way, in level units of a 1 V range
        in.midleLine = (low + high) / 2;
    }
};

TEST_F(SingleCapture, RisingEdgeAtThePreTriggerIsCaptured)
{
    stepTrace(200, 100, -0.5, 0.5);
    in.preTrigger = 100;
    in.slope = 1;
    in.trigRFPM = 3;
    const auto r = singleCaptureSearch(in);
    EXPECT_TRUE(r.capture);
    EXPECT_EQ(r.trigRFPM, 1); // level at the middle line: rising above

    in.slope = 2; // a falling search on a rising edge finds nothing
    EXPECT_FALSE(singleCaptureSearch(in).capture);
}

TEST_F(SingleCapture, NoCaptureWithoutEnoughPointsOrPreTriggerOrLevelInsideTheRecord)
{
    stepTrace(200, 100, -0.5, 0.5);
    in.slope = 1;
    in.preTrigger = 19;
    EXPECT_FALSE(singleCaptureSearch(in).capture);

    in.preTrigger = 100;
    in.level = 1.5 * 0.6; // above the record's maximum
    EXPECT_FALSE(singleCaptureSearch(in).capture);

    stepTrace(19, 10, -0.5, 0.5);
    in.preTrigger = 20;
    in.slope = 1;
    EXPECT_FALSE(singleCaptureSearch(in).capture);
}

TEST_F(SingleCapture, InvertedSourceSeesTheEdgeAsDrawn)
{
    // A rising input edge is drawn falling on an inverted channel.
    stepTrace(200, 100, -0.5, 0.5, true);
    in.preTrigger = 100;
    in.slope = 2;
    in.trigRFPM = 2;
    EXPECT_TRUE(singleCaptureSearch(in).capture);
    in.slope = 1;
    in.trigRFPM = 1;
    EXPECT_FALSE(singleCaptureSearch(in).capture);
}

TEST_F(SingleCapture, WindowsAreClippedAtTheEndOfTheTrace)
{
    // Only three points follow the trigger point: the edge is still found.
    stepTrace(40, 38, -0.5, 0.5);
    in.preTrigger = 37;
    in.slope = 1;
    EXPECT_TRUE(singleCaptureSearch(in).capture);
    in.preTrigger = 39;
    EXPECT_TRUE(singleCaptureSearch(in).capture);

    // A trigger point past the last sample has no forward window.
    in.preTrigger = 40;
    EXPECT_FALSE(singleCaptureSearch(in).capture);
    in.preTrigger = 65; // not even the backward window reaches the trace
    EXPECT_FALSE(singleCaptureSearch(in).capture);
}

} // namespace
} // namespace orv
