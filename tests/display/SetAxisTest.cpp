/*
 * Tests ChartAxes::SetAxis and the free helpers around it: time labels and trigger lines on the
 * bottom axis, value labels per channel with shifts and inversion, grid positions, the trigger
 * level line, axis visibility, and the reset, resize and title helpers. The fixture wires a
 * ChartAxes to its own chart, scope, display state and divider table, and records the two sub-axis
 * callbacks so tests can see whether SetAxis ran to the end. Each test adjusts the scope or
 * display state, calls SetAxis and compares the labels, series and state it wrote.
 */
#include "display/AxisText.h"
#include "display/ChartAxes.h"
#include "display/ChartLayout.h"
#include "display/ValueMapping.h"
#include "tests/display/FakeTextMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace orv {
namespace {

class SetAxisTest : public ::testing::Test {
protected:
    SetAxisTest()
    {
        scope.TPS.TPSIndex = 7; // a record of 1000 us
        scope.TPS.DoubleBuffer = 1;
        scope.BufferSize = 1001;
        scope.ActiveChannels = 0;
        // All four channels get the same range and unit, so each test changes only what it needs.
        for (int k = 1; k <= 4; ++k) {
            scope.channel(k).Index = 6; // +-20 V
            scope.channel(k).ChannelType.Dimension.setBytes("V");
        }
    }

    const std::vector<AxisLabel>& labels(AxisId a) const { return chart.axes[a].labels; }
    std::vector<double> positions(AxisId a) const
    {
        std::vector<double> v;
        for (const AxisLabel& l : labels(a))
            v.push_back(l.value);
        return v;
    }
    std::vector<std::string> texts(AxisId a) const
    {
        std::vector<std::string> v;
        for (const AxisLabel& l : labels(a))
            v.push_back(l.text);
        return v;
    }
    // The labels that the axis shows (inside 0..2560), by position.
    std::map<double, std::string> shownLabels(AxisId a) const
    {
        std::map<double, std::string> shown;
        for (const AxisLabel& l : labels(a))
            if (l.value >= 0 && l.value <= 2560)
                shown[l.value] = l.text;
        return shown;
    }

    ChartModel chart;
    TScope scope;
    DisplayState ds;
    // Entry 6 is 20.0, matching the +-20 V that Index 6 gives, and it is the value later passed to
    // positionToValue.
    std::array<double, 7> dividers{0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
    int subTopCalls = 0;
    int subBottomT = -1;
    int subBottomN = -1;
    // Declared after the members it points to, so chart, scope, ds and dividers are already built
    // when axes is constructed; the first callback counts its calls, the second keeps its last
    // arguments.
    ChartAxes axes{AxisInputs{&chart, &scope, &ds, &dividers, [this] { ++subTopCalls; },
                              [this](int T, int N) {
                                  subBottomT = T;
                                  subBottomN = N;
                              }}};
};

TEST_F(SetAxisTest, TriggerOnAGridStepPutsTheFirstGridLineThere)
{
    scope.Trigger.PreTrigger = 100; // t = 10 % = G
    axes.SetAxis(0, 10);

    // With 1001 points the bottom axis spans 0..1000 and each grid step is 100; the first label
    // sits at the trigger, 100, and reads 0μs.
    EXPECT_EQ(chart.axes[AxisBottom].maximum, 1000);
    EXPECT_EQ(chart.axes[AxisBottomSub].maximum, 1000);
    const auto xs = positions(AxisBottom);
    ASSERT_EQ(xs.size(), 10u);
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], 100.0 * (i + 1), 1e-9);
    EXPECT_EQ(texts(AxisBottom).front(), "0\u03bcs");
    EXPECT_EQ(texts(AxisBottom)[1], "100\u03bcs");
    EXPECT_EQ(texts(AxisBottom).back(), "900\u03bcs");

    // The trigger time line is a single vertical segment at the trigger across the full 0..2560
    // height.
    const ChartSeries& line = chart.series[SeriesTriggerTime];
    ASSERT_EQ(line.count(), 2u);
    EXPECT_NEAR(line.points[0].x, 100, 1e-9);
    EXPECT_EQ(line.points[0].y, 0);
    EXPECT_EQ(line.points[1].y, 2560);
    EXPECT_NEAR(ds.ZeroPosition, 100, 1e-9);
    // SetAxis ran to the end and fired each sub-axis callback once; the second one gets 1000 and
    // the point count 1001.
    EXPECT_EQ(subTopCalls, 1);
    EXPECT_EQ(subBottomT, 1000);
    EXPECT_EQ(subBottomN, 1001);
}

TEST_F(SetAxisTest, TriggerAtTwoGridStepsStartsAtZeroWithNegativeTime)
{
    scope.Trigger.PreTrigger = 200; // t = 2G
    axes.SetAxis(0, 10);
    // With the trigger two steps in, a label also fits at 0, giving eleven labels from 0 to 1000.
    const auto xs = positions(AxisBottom);
    ASSERT_EQ(xs.size(), 11u);
    EXPECT_NEAR(xs.front(), 0, 1e-9);
    // -2G x T / 10 = -2000 (0.1 us) = -200 us
    EXPECT_EQ(texts(AxisBottom).front(), "-200\u03bcs");
    EXPECT_EQ(texts(AxisBottom)[2], "0\u03bcs");
    EXPECT_NEAR(ds.ZeroPosition, 200, 1e-9);
}

TEST_F(SetAxisTest, PreTriggerZeroPutsTimeZeroAtTheLeftEdge)
{
    scope.Trigger.PreTrigger = 0;
    // Preset so that the check below shows SetAxis overwrites it with the trigger's position, here
    // 0.
    ds.ZeroPosition = 55;
    axes.SetAxis(0, 20);
    // A grid setting of 20 gives five steps of 200, labelled at 0, 200 and so on up to 1000.
    EXPECT_EQ(positions(AxisBottom).size(), 6u);
    EXPECT_EQ(labels(AxisBottom).front().value, 0);
    EXPECT_EQ(labels(AxisBottom).front().text, "0\u03bcs");
    ASSERT_EQ(chart.series[SeriesTriggerTime].count(), 2u);
    EXPECT_EQ(chart.series[SeriesTriggerTime].points[0].x, 0);
    EXPECT_EQ(ds.ZeroPosition, 0);
}

TEST_F(SetAxisTest, DistributorModesRepeatEveryLabelPerQuarter)
{
    scope.ScopeMode = DISTRIBUTOR_DIS;
    scope.ActiveChannels = 2;
    scope.BufferSize = 16000; // N = 4000
    scope.Trigger.PreTrigger = 0;
    // The 16000 points hold four quarters of 1000 units; a grid setting of 25 gives steps of 250
    // in each quarter, and each quarter restarts at 0μs.
    axes.SetAxis(0, 25);

    std::map<std::string, std::vector<double>> byText;
    for (const AxisLabel& l : labels(AxisBottom))
        byText[l.text].push_back(l.value);
    for (const char* text : {"0\u03bcs", "250\u03bcs", "500\u03bcs", "750\u03bcs"})
        EXPECT_EQ(byText[text].size(), 4u) << text;
    // The grid line at the very end of a channel only labels the last quarter.
    EXPECT_EQ(byText["1000\u03bcs"].size(), 1u);
    const std::vector<double> zero = byText["0\u03bcs"];
    ASSERT_EQ(zero.size(), 4u);
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(zero[1], 1000);
    EXPECT_EQ(zero[2], 2000);
    EXPECT_EQ(zero[3], 3000);

    // Series7: three quarter separators and the trigger line in all four
    // quarters, each a full-height segment, separated by null points.
    const ChartSeries& s = chart.series[SeriesDistributor];
    std::vector<double> segments;
    int nulls = 0;
    for (std::size_t i = 0; i < s.count(); ++i) {
        if (s.points[i].null) {
            ++nulls;
            continue;
        }
        ASSERT_LT(i + 1, s.count());
        EXPECT_EQ(s.points[i].y, 0);
        EXPECT_EQ(s.points[i + 1].y, 2560);
        EXPECT_EQ(s.points[i].x, s.points[i + 1].x);
        segments.push_back(s.points[i].x);
        ++i;
    }
    // The first three segments are the quarter separators at 1000, 2000 and 3000; the next four
    // are trigger lines at each quarter's start, since the pre-trigger is 0.
    EXPECT_EQ(segments, (std::vector<double>{1000, 2000, 3000, 0, 1000, 2000, 3000}));
    EXPECT_EQ(nulls, 6);
    // In this mode the trigger is drawn in the distributor series, so the usual trigger time line
    // stays empty.
    EXPECT_EQ(chart.series[SeriesTriggerTime].count(), 0u);
    EXPECT_EQ(ds.ZeroPosition, 0);
}

TEST_F(SetAxisTest, ContinuousModeShowsSecondsAndNoTriggerLevel)
{
    scope.ScopeMode = CONTINUOUS;
    scope.TPS.TPSIndex = 0; // 60 points, 30 per second
    scope.Trigger.Mode = 1;
    scope.Trigger.PreTrigger = 0;
    axes.SetAxis(1234, 10); // DataLen does not matter here

    // Sixty points make the axis 0..59; the labels step by 0.2 s up to 2.0s, since 60 points cover
    // two seconds.
    EXPECT_EQ(chart.axes[AxisBottom].maximum, 59);
    const auto t = texts(AxisBottom);
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t[0], "0.0s");
    EXPECT_EQ(t[1], "0.2s");
    EXPECT_EQ(t[10], "2.0s");
    // Continuous mode hides the level line even though Trigger.Mode is 1.
    EXPECT_FALSE(chart.series[SeriesTriggerLevel].active);
    EXPECT_EQ(chart.series[SeriesTriggerLevel].count(), 0u);
    EXPECT_EQ(subBottomT, 60);
    EXPECT_EQ(subBottomN, 60);
}

TEST_F(SetAxisTest, ValueLabelsOfAnUnshiftedChannel)
{
    axes.SetAxis(0, 10);
    const auto shown = shownLabels(AxisLeft);
    // A step of 256 on 0..2560 is 4 V: 0 reads -20.00V, 1536 reads 4.00V, and the centre, 1280,
    // reads a bare 0.
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown.at(0), "-20.00V");
    EXPECT_EQ(shown.at(1280), "0");
    EXPECT_EQ(shown.at(1536), "4.00V");
    EXPECT_EQ(shown.at(2560), "20.00V");
    EXPECT_EQ(axes.horizontalGridPositions().size(), 11u);
}

TEST_F(SetAxisTest, ShiftedChannelsKeepTheirGridLinesAndFillTheUncoveredBand)
{
    scope.ActiveChannels = 2;
    ds.checked = {true, true, true, true};
    scope.ChannelB.ChannelType.Factor = 10;          // a 1:10 probe
    scope.ChannelC.ChannelType.Dimension.setBytes("bar");
    struct Case {
        int channel;
        bool inverted;
        double YZero;
        double YShiftCalc;
    };
    const Case cases[] = {
        {0, false, 256, 0},    // down one grid step
        {1, false, -512, 0},   // up two grid steps
        {2, true, 256, 256},   // inverted, two steps, partly still being dragged
        {3, true, -768, 0},
    };
    for (const Case& c : cases) {
        ChannelDisplay& ch = ds.ch[static_cast<std::size_t>(c.channel)];
        ch.shift.YZero = c.YZero;
        ch.shift.YShiftCalc = c.YShiftCalc;
        // The pairs 2560/1 and 0/-1 are how these tests mark a channel as inverted or upright.
        ch.Invert1 = c.inverted ? 2560 : 0;
        ch.Invert2 = c.inverted ? 1 : -1;
    }
    axes.SetAxis(0, 10);

    const AxisId axisOf[4] = {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub};
    for (const Case& c : cases) {
        const TChannel& tc = scope.channel(c.channel + 1);
        const auto shown = shownLabels(axisOf[c.channel]);
        // Exactly the unshifted grid lines carry labels ...
        ASSERT_EQ(shown.size(), 11u) << "channel " << c.channel;
        for (int i = 0; i <= 10; ++i)
            EXPECT_TRUE(shown.count(i * 256.0)) << "channel " << c.channel << " line " << i;
        // ... and each shows the value that its position stands for.
        for (const auto& [p, text] : shown) {
            // positionToValue takes the divider 20.0, the probe factor and the channel's shift and
            // inversion; valueLabel expects milli-units, hence the factor of 1000.
            const double v = positionToValue(p, 20.0, tc.ChannelType.Factor, ds.ch[static_cast<std::size_t>(c.channel)]);
            EXPECT_EQ(text, valueLabel(v * 1000, tc.ChannelType.Dimension.bytes()))
                << "channel " << c.channel << " at " << p;
        }
    }
    // The horizontal grid follows channel A's shifted labels.
    const auto& grid = axes.horizontalGridPositions();
    ASSERT_EQ(grid.size(), 11u);
    // Channel A's YZero of 256 moves its grid down one step, from 0..2560 to -256..2304.
    EXPECT_EQ(grid.front(), -256);
    EXPECT_EQ(grid.back(), 2304);
}

TEST_F(SetAxisTest, FivePercentGridGivesTwentyOneGridPositions)
{
    ds.YGrid = 5;
    axes.SetAxis(0, 10);
    const auto& grid = axes.horizontalGridPositions();
    // YGrid 5 makes twenty steps of 128 over 2560, so there are twenty-one lines from 0 to 2560.
    ASSERT_EQ(grid.size(), 21u);
    for (std::size_t i = 0; i < grid.size(); ++i)
        EXPECT_EQ(grid[i], 128.0 * i);
}

TEST_F(SetAxisTest, TriggerLevelLineAndGridOverlap)
{
    struct Case {
        const char* what;
        int channel;      // 1..4
        bool inverted;
        double YZero;
        double unshifted; // M_t - 1280 in chart units
        int mode;
        double expectedP;
        int expectedTransparency;
    };
    // A line at 1285.5 is 5.5 from the grid line at 1280 and keeps transparency 69, while 6.5 away
    // drops it to 59; inverted B at -260 mirrors to 1540, which is 4 from the line at 1536, while
    // -200 gives 1480, too far from any line.
    const Case cases[] = {
        {"5.5 above a grid line", 1, false, 0, 5.5, 1, 1285.5, 69},
        {"6.5 above a grid line", 1, false, 0, 6.5, 1, 1286.5, 59},
        {"5.5 below a grid line", 1, false, 0, -5.5, 1, 1274.5, 69},
        {"channel A shifted: line and grid move together", 1, false, 100, 0, 1, 1180, 69},
        {"channel B shifted onto a grid line", 2, false, 100, 100, 1, 1280, 69},
        {"inverted channel B", 2, true, 0, -260, 1, 1540, 69},
        {"inverted channel B off the grid", 2, true, 0, -200, 1, 1480, 59},
        {"no trigger: line hidden", 1, false, 0, 0, 0, 1280, 69},
    };
    scope.ActiveChannels = 1;
    for (const Case& c : cases) {
        // Reset for each case because SetAxis writes into ds; TriggerLevelPosition -1 shows
        // whether the line was placed.
        ds = DisplayState{};
        ds.ch[static_cast<std::size_t>(c.channel - 1)].shift.YZero = c.YZero;
        ds.ch[static_cast<std::size_t>(c.channel - 1)].Invert1 = c.inverted ? 2560 : 0;
        ds.ch[static_cast<std::size_t>(c.channel - 1)].Invert2 = c.inverted ? 1 : -1;
        ds.TriggerLevelPosition = -1;
        scope.Trigger.Channel = static_cast<std::uint8_t>(c.channel);
        scope.Trigger.Mode = static_cast<std::uint8_t>(c.mode);
        scope.Trigger.Level = 1.5 * c.unshifted / 1280; // R x L / R x 1280 = unshifted
        axes.SetAxis(0, 10);

        const ChartSeries& line = chart.series[SeriesTriggerLevel];
        // Only channel A's shift moves the grid: A's line at 1180 still lies on its moved grid,
        // and B's line at 1280 lies on A's unshifted one.
        EXPECT_EQ(line.transparency, c.expectedTransparency) << c.what;
        if (c.mode == 0) {
            EXPECT_FALSE(line.active) << c.what;
            EXPECT_EQ(line.count(), 0u) << c.what;
            EXPECT_EQ(ds.TriggerLevelPosition, -1) << c.what;
            continue;
        }
        EXPECT_TRUE(line.active) << c.what;
        EXPECT_NEAR(ds.TriggerLevelPosition, c.expectedP, 1e-9) << c.what;
        ASSERT_EQ(line.count(), 2u) << c.what;
        EXPECT_EQ(line.points[0].x, chart.axes[AxisBottom].minimum);
        EXPECT_EQ(line.points[1].x, chart.axes[AxisBottom].maximum);
        EXPECT_NEAR(line.points[0].y, c.expectedP, 1e-9) << c.what;
    }
}

TEST_F(SetAxisTest, NothingChangesWithoutPointsOrGrid)
{
    scope.Trigger.PreTrigger = 100;
    axes.SetAxis(0, 10);
    const auto before = texts(AxisBottom);
    const auto calls = subTopCalls;

    // A DataLen of 1 gives one point and so no span; each call below returns without touching the
    // labels or the callbacks.
    axes.SetAxis(1, 10);          // N = 1
    axes.SetAxis(0, 0);           // grid density 0
    scope.BufferSize = 0;
    axes.SetAxis(0, 10);          // N derived as 0
    scope.BufferSize = 1001;
    scope.TPS.TPSIndex = 99;      // a damaged timebase step
    axes.SetAxis(0, 10);
    EXPECT_EQ(texts(AxisBottom), before);
    EXPECT_EQ(subTopCalls, calls);
}

TEST_F(SetAxisTest, DamagedRecordsDoNotHang)
{
    // A pre-trigger at the int limits still yields bottom labels in finite time.
    scope.Trigger.PreTrigger = -2147483647;
    axes.SetAxis(0, 10);
    EXPECT_FALSE(labels(AxisBottom).empty());
    scope.Trigger.PreTrigger = 2147483647;
    scope.Trigger.Channel = 9;
    scope.ChannelA.Index = 77;
    ds.YGrid = 0;
    axes.SetAxis(0, 10);
    // With a channel index outside the table and YGrid 0, no value labels are produced.
    EXPECT_TRUE(labels(AxisLeft).empty());
}

TEST_F(SetAxisTest, ChannelAxisVisibility)
{
    struct Case {
        int activeChannels;
        std::array<bool, 4> on;
        bool right, leftSub, rightSub;
    };
    const Case cases[] = {
        {0, {true, true, true, true}, false, false, false},
        {1, {true, false, false, false}, true, false, false},
        {2, {true, true, false, false}, true, false, false},
        {2, {true, false, true, false}, false, true, false},
        {2, {true, false, false, true}, true, false, true},
        {2, {true, false, true, true}, true, true, true},
    };
    // In these cases the left axis always shows and, with ActiveChannels 0, no other axis does;
    // otherwise the left sub axis follows channel C's check, the right sub axis follows D's, and
    // the right axis shows unless A and C are the only channels checked.
    for (const Case& c : cases) {
        scope.ActiveChannels = static_cast<std::uint8_t>(c.activeChannels);
        ds.checked = c.on;
        axes.SetAxis(1001, 10);
        EXPECT_TRUE(chart.axes[AxisLeft].visible);
        EXPECT_EQ(chart.axes[AxisRight].visible, c.right) << c.activeChannels;
        EXPECT_EQ(chart.axes[AxisLeftSub].visible, c.leftSub) << c.activeChannels;
        EXPECT_EQ(chart.axes[AxisRightSub].visible, c.rightSub) << c.activeChannels;
    }
}

TEST(PointsPerChannel, FromModeBufferAndDataLen)
{
    struct Case {
        std::uint8_t mode;
        int step;
        int bufferSize;
        std::uint8_t activeChannels;
        int dataLen;
        int expected;
    };
    const Case cases[] = {
        {CONTINUOUS, 17, 4000, 2, 100, 5400},
        {CONTINUOUS, 2, 0, 0, 0, 180},
        {UNIVERSAL_SCOPE, 7, 4000, 0, 0, 4000},
        {UNIVERSAL_SCOPE, 7, 4000, 1, 0, 2000},
        {DISTRIBUTOR_DI, 7, 4000, 2, 0, 1000},
        {UNIVERSAL_SCOPE, 7, 4000, 2, 777, 777},
        {UNIVERSAL_SCOPE, 7, 0, 2, 0, 0},
    };
    // Continuous mode gets its count from the step alone; in these cases the other modes take a
    // nonzero DataLen as it is, or divide the buffer by 1, 2 or 4 as ActiveChannels is 0, 1 or 2.
    for (const Case& c : cases) {
        TScope scope;
        scope.ScopeMode = c.mode;
        scope.TPS.TPSIndex = c.step;
        scope.BufferSize = c.bufferSize;
        scope.ActiveChannels = c.activeChannels;
        EXPECT_EQ(PointsPerChannel(scope, c.dataLen), c.expected);
    }
}

TEST_F(SetAxisTest, ClearChartValuesResetsShiftsRulersAndScaling)
{
    for (auto& ch : ds.ch)
        ch.shift = TYShift{5, 12, 256};
    ds.XShiftSubBottom1 = TYShift{1, 2, 3};
    ds.XShiftSubBottom2 = TYShift{1, 2, 3};
    ds.XShiftBottom = TYShift{1, 2, 3};
    ds.PhaseRuler = ds.TimeRuler = true;
    // The ranges and the rect are disturbed first so that the reset visibly restores them.
    chart.axes[AxisRight].maximum = 100;
    chart.axes[AxisTop].minimum = 0;
    chart.chartRect = {50, 10, 950, 510};

    const ClearChartResult r = axes.ClearChartValues();
    EXPECT_TRUE(r.SendPT);
    EXPECT_FALSE(ds.PhaseRuler);
    EXPECT_FALSE(ds.TimeRuler);
    for (const auto& ch : ds.ch)
        EXPECT_EQ(ch.shift, TYShift{});
    EXPECT_EQ(ds.XShiftSubBottom1, TYShift{});
    EXPECT_EQ(ds.XShiftSubBottom2, TYShift{});
    EXPECT_EQ(ds.XShiftBottom.YShiftCalc, 0);
    EXPECT_EQ(ds.XShiftBottom.YZero, 3); // only the drag fields are reset
    EXPECT_EQ(ds.XShiftBottom.YStart, 50); // the pixel of x = 0
    EXPECT_TRUE(chart.series[SeriesA].boundToAllAxes);
    EXPECT_EQ(chart.axes[AxisRight].maximum, 2560);
    EXPECT_EQ(chart.axes[AxisTop].minimum, -180);
    EXPECT_EQ(chart.axes[AxisTopSub].maximum, 900);
}

TEST(FormResizeGridLimits, ResizeRules)
{
    struct Case {
        GridDensities in;
        std::uint8_t mode;
        int width, height;
        GridDensities out;
    };
    // Universal mode raises the first value from 5 to 10 at width 1023 but not at 1024, and the
    // second from 5 to 10 at height 799; DIS at 1920 wide sets the first to 25, CONVENTIONAL at
    // 1599 wide sets it to 50, and DI leaves {100, 12.5} as they are.
    const Case cases[] = {
        {{10, 5}, UNIVERSAL_SCOPE, 1920, 1080, {10, 5}},
        {{10, 5}, UNIVERSAL_SCOPE, 1920, 799, {10, 10}},
        {{5, 10}, UNIVERSAL_SCOPE, 1023, 900, {10, 10}},
        {{5, 10}, UNIVERSAL_SCOPE, 1024, 900, {5, 10}},
        {{10, 10}, DISTRIBUTOR_DIS, 1920, 1080, {25, 10}},
        {{10, 10}, DISTRIBUTOR_CONVENTIONAL, 1599, 1080, {50, 10}},
        {{100, 12.5}, DISTRIBUTOR_DI, 1200, 700, {100, 12.5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormResizeGridLimits(c.in, c.mode, c.width, c.height), c.out) << c.width << "x" << c.height;
}

TEST_F(SetAxisTest, ChannelAxisTitlesSitOutsideTheLabelsAndFollowTheShift)
{
    testing::FakeTextMeasure measure;
    chart.textMeasure = &measure;
    scope.ActiveChannels = 2;
    ds.checked = {true, false, true, false}; // A and C: the right axes stay hidden
    axes.SetAxis(0, 10);
    layoutChart(chart, 1000, 600);

    // Titles come here only for the checked channels A and C, each placed just outside the labels
    // of its own axis.
    auto titles = axes.ChannelAxisTitles(chart, measure);
    ASSERT_EQ(titles.size(), 2u);
    const ChartText a = titles[0];
    const ChartText c = titles[1];
    EXPECT_EQ(a.text, "Ch.A");
    EXPECT_EQ(c.text, "Ch.C");
    EXPECT_TRUE(a.rotated);
    EXPECT_EQ(a.color, chart.channelColor[0]);
    const int h = measure.height(chart.titleFont);
    const ChartAxis& left = chart.axes[AxisLeft];
    const ChartAxis& leftSub = chart.axes[AxisLeftSub];
    EXPECT_LE(a.x + h, left.posLabels - left.maxLabelWidth);
    EXPECT_GT(a.x, leftSub.posAxis);
    EXPECT_LE(c.x + h, leftSub.posLabels - leftSub.maxLabelWidth);
    EXPECT_GE(c.x, 0);
    // Centred on the zero line.
    const int w = measure.width("Ch.A", chart.titleFont);
    const double zero = chart.calcPosValue(AxisLeft, 1280);
    // A rotated title's y is its lower end, so taking off half its width gives its centre, which
    // sits on the pixel of 1280.
    EXPECT_NEAR(a.y - w / 2.0, zero, 1.0);

    // A shift of one grid step moves the title with the zero line.
    ds.ch[0].shift.YZero = 256;
    titles = axes.ChannelAxisTitles(chart, measure);
    // 256 of the left axis's 2560 units is a tenth of the plot height, so the title moves by that
    // many pixels.
    EXPECT_EQ(titles[0].y - a.y, static_cast<int>(std::lround(chart.chartRect.height() / 10.0)));

    // The zero-handle hover text replaces the title.
    chart.channelTitle[2] = "\u2190|\u2192";
    titles = axes.ChannelAxisTitles(chart, measure);
    EXPECT_EQ(titles[1].text, "\u2190|\u2192");

    // installAxisTitles sets afterDraw so that it produces the same two titles while drawing.
    axes.installAxisTitles();
    ASSERT_TRUE(chart.afterDraw);
    EXPECT_EQ(chart.afterDraw(chart, measure).size(), 2u);
}

TEST_F(SetAxisTest, CylinderOneIndicator)
{
    testing::FakeTextMeasure measure;
    chart.textMeasure = &measure;
    axes.SetAxis(0, 10);
    chart.axes[AxisBottom].visible = true;
    layoutChart(chart, 800, 500);
    placeCylinderOneIndicator(chart);
    // The indicator is placed from the axis positions that layoutChart computed, so the layout
    // must run first.
    EXPECT_EQ(chart.cylinderLabel.x, chart.axes[AxisLeft].posAxis + 9);       // half of "WWW"
    EXPECT_EQ(chart.cylinderLabel.y, chart.axes[AxisBottom].posAxis - 2 * 13); // twice "W"
    EXPECT_EQ(chart.cylinderLabel.color, chart.channelColor[0]);
    setCylinderOneStatus(chart, 1);
    EXPECT_EQ(chart.cylinderLabel.text, "1");
    setCylinderOneStatus(chart, 0);
    EXPECT_EQ(chart.cylinderLabel.text, "?");
}

} // namespace
} // namespace orv
