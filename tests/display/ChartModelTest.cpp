/*
 * Tests ChartModel's coordinate mapping, zoom history, label width measurement, theme application
 * and layoutChart, using FakeTextMeasure so that text is six pixels per character. Each test
 * builds a fresh model, sets only the fields it needs and checks values worked out by hand.
 */
#include "display/ChartLayout.h"
#include "display/ChartModel.h"
#include "display/ChartTheme.h"
#include "tests/display/FakeTextMeasure.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(ChartModel, PixelConversionsAreInverse)
{
    ChartModel chart;
    // The plot is 1000 pixels across and 512 down; the left axis keeps its 0..2560 range, so value
    // 0 maps to the bottom edge, 532.
    chart.chartRect = {100, 20, 1100, 532};
    chart.axes[AxisBottom].minimum = 250;
    chart.axes[AxisBottom].maximum = 1250;
    EXPECT_DOUBLE_EQ(chart.calcPosValue(AxisBottom, 250), 100);
    EXPECT_DOUBLE_EQ(chart.calcPosValue(AxisBottom, 1250), 1100);
    EXPECT_DOUBLE_EQ(chart.calcPosValue(AxisLeft, 0), 532);   // vertical axes run upwards
    EXPECT_DOUBLE_EQ(chart.calcPosValue(AxisLeft, 2560), 20);
    // The top axis keeps its default range here; 360 lies 540 units from its minimum over a span
    // of 1080, which gives the expected pixel.
    EXPECT_DOUBLE_EQ(chart.calcPosValue(AxisTop, 360), 100 + 540 * 1000.0 / 1080);
    for (double px : {100.0, 333.5, 1100.0})
        EXPECT_DOUBLE_EQ(chart.calcPosValue(AxisBottom, chart.calcPosPoint(AxisBottom, px)), px);
    for (double py : {20.0, 277.0, 532.0})
        EXPECT_NEAR(chart.calcPosValue(AxisRightSub, chart.calcPosPoint(AxisRightSub, py)), py, 1e-9);
}

TEST(ChartModel, ZoomNarrowsTheHorizontalAxesAndUndoRestores)
{
    ChartModel chart;
    chart.chartRect = {0, 0, 1000, 500};
    chart.axes[AxisBottom].maximum = chart.axes[AxisBottomSub].maximum = 2000;
    int zooms = 0, undos = 0, changes = 0;
    chart.onZoom = [&] { ++zooms; };
    chart.onUndoZoom = [&] { ++undos; };
    chart.onChanged = [&] { ++changes; };

    // The rect's pixel edges 250 and 500 map through 0..2000 on 1000 pixels to the values 500 and
    // 1000; the second zoom works on that narrowed range, so pixels 0..500 give 500..750.
    chart.zoomRect({250, 0, 500, 500});
    EXPECT_EQ(zooms, 1);
    EXPECT_DOUBLE_EQ(chart.axes[AxisBottom].minimum, 500);
    EXPECT_DOUBLE_EQ(chart.axes[AxisBottom].maximum, 1000);
    EXPECT_DOUBLE_EQ(chart.axes[AxisBottomSub].minimum, 500);
    EXPECT_DOUBLE_EQ(chart.axes[AxisLeft].maximum, 2560); // the vertical axes never zoom
    chart.zoomRect({0, 0, 500, 500});
    EXPECT_DOUBLE_EQ(chart.axes[AxisBottom].maximum, 750);
    EXPECT_EQ(chart.zoomHistory.size(), 2u);
    chart.zoomRect({10, 0, 10, 500}); // no width: ignored
    EXPECT_EQ(zooms, 2);

    EXPECT_TRUE(chart.undoZoom());
    EXPECT_DOUBLE_EQ(chart.axes[AxisBottom].minimum, 500);
    EXPECT_DOUBLE_EQ(chart.axes[AxisBottom].maximum, 1000);
    EXPECT_TRUE(chart.undoZoom());
    EXPECT_DOUBLE_EQ(chart.axes[AxisBottom].minimum, 0);
    EXPECT_DOUBLE_EQ(chart.axes[AxisBottomSub].maximum, 2000);
    EXPECT_FALSE(chart.undoZoom());
    EXPECT_FALSE(chart.zoomed());
    EXPECT_EQ(undos, 2);
    // Two effective zooms and two successful undos notify; the ignored zoom and the failed third
    // undo do not.
    EXPECT_EQ(changes, 4);
}

TEST(ChartModel, LabelWidths)
{
    ChartModel chart;
    testing::FakeTextMeasure measure;
    EXPECT_EQ(chart.MaxLabelsWidth(AxisLeft), 0); // no metrics yet
    chart.textMeasure = &measure;
    chart.axes[AxisLeft].addLabel(0, "-20.00V");
    chart.axes[AxisLeft].addLabel(1280, "0");
    chart.axes[AxisBottomSub].addLabel(10, "1.25ms\r\n\u0394= 2.50ms");
    // The seven characters of "-20.00V" at six pixels each give 42.
    EXPECT_EQ(chart.MaxLabelsWidth(AxisLeft), 42);
    EXPECT_EQ(chart.LabelWidth(AxisLeft, 1280), 6);
    EXPECT_EQ(chart.LabelWidth(AxisLeft, 2560), 30);      // no item: the number "2,560"
    // Nine characters, with the two-byte Δ counted once, give 54.
    EXPECT_EQ(chart.MaxLabelsWidth(AxisBottomSub), 54);   // the widest line
    EXPECT_EQ(labelLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ChartModel, ThemeColoursAndTheGridRule)
{
    ChartModel chart;
    applyChartTheme(chart, WhiteThemeDefault());
    EXPECT_EQ(chart.backColor, 0xF0F0F0u);
    EXPECT_EQ(chart.series[SeriesA].color, 0xFF0000u);
    EXPECT_EQ(chart.axes[AxisRightSub].labelColor, 0x000080u);
    EXPECT_EQ(chart.axes[AxisLeft].gridColor, 0x6BC0C0C0u);
    EXPECT_EQ(chart.axes[AxisBottom].gridColor, 0x6BC0C0C0u);
    EXPECT_EQ(chart.axes[AxisBottom].labelColor, 0x0069D2u);
    EXPECT_EQ(chart.axes[AxisBottomSub].gridColor, 0x007979u);
    EXPECT_EQ(chart.series[SeriesReadoutAnchor].markColor, 0xB47800u);
    EXPECT_EQ(chart.cylinderLabel.color, 0xFF0000u);
    // The lower bytes are left as they are; only the top byte is held at 0xFF instead of wrapping.
    EXPECT_EQ(addToTopByte(0xF0000000u, 0x6B), 0xFF000000u); // saturates
}

TEST(ChartLayout, AxesStackOutwardsAndTheirLabelsFit)
{
    ChartModel chart;
    testing::FakeTextMeasure measure;
    chart.textMeasure = &measure;
    for (AxisId a : {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub, AxisBottom, AxisBottomSub, AxisTop, AxisTopSub})
        chart.axes[a].visible = true;
    chart.axes[AxisLeft].addLabel(0, "-20.00V");
    chart.axes[AxisLeftSub].addLabel(0, "-500mV");
    chart.axes[AxisRight].addLabel(0, "-2.000kPa");
    chart.axes[AxisBottomSub].addLabel(10, "1.25ms\r\n\u0394= 2.50ms");
    chart.axes[AxisTopSub].addLabel(10, "10\u00b0");
    // All eight axes are visible and five of them carry labels, so the layout must stack the sub
    // axes beyond the main axes' labels on every side.
    layoutChart(chart, 1200, 700);

    const PixelRect& r = chart.chartRect;
    const auto& ax = chart.axes;
    EXPECT_EQ(ax[AxisLeft].posAxis, r.left);
    EXPECT_EQ(ax[AxisRight].posAxis, r.right);
    EXPECT_EQ(ax[AxisTop].posAxis, r.top);
    EXPECT_EQ(ax[AxisBottom].posAxis, r.bottom);
    EXPECT_LT(ax[AxisLeftSub].posAxis, ax[AxisLeft].posLabels - ax[AxisLeft].maxLabelWidth);
    EXPECT_GT(ax[AxisRightSub].posAxis, ax[AxisRight].posLabels + ax[AxisRight].maxLabelWidth);
    EXPECT_GE(ax[AxisLeftSub].posLabels - ax[AxisLeftSub].maxLabelWidth, 0);
    EXPECT_LE(ax[AxisRightSub].posLabels + ax[AxisRightSub].maxLabelWidth, 1200);
    EXPECT_LT(ax[AxisTopSub].posAxis, ax[AxisTop].posAxis);
    EXPECT_GT(ax[AxisBottomSub].posAxis, ax[AxisBottom].posLabels + 13); // below the time labels
    EXPECT_LE(ax[AxisBottomSub].posLabels + 2 * 13, 700);               // two-line ruler labels fit
    EXPECT_EQ(ax[AxisLeft].maxLabelWidth, 42);

    // Hiding the sub-axes gives their room to the plot.
    const int widthWithSubs = r.width();
    chart.axes[AxisLeftSub].visible = chart.axes[AxisRightSub].visible = false;
    layoutChart(chart, 1200, 700);
    // The two hidden sub axes free their room on both sides, so the plot is wider after the second
    // layout.
    EXPECT_GT(chart.chartRect.width(), widthWithSubs);
}

} // namespace
} // namespace orv
