/*
 * Places the plot rectangle and the axes inside a chart of a given pixel size by stacking each
 * side's visible axes from the window edge inward, reading the label widths from
 * ChartModel::MaxLabelsWidth and the line and title heights from ChartModel::textHeight. Each loop
 * keeps a running coordinate and records posLabels and posAxis as it passes them; what is left in
 * the middle becomes chart.chartRect. Hidden axes take no room but are then parked on the matching
 * edge of the plot, so every axis ends with a position.
 */
#include "display/ChartLayout.h"

#include <algorithm>

namespace orv {

namespace {

// Starts at 1, so an axis with no labels still reserves one line of height.
int maxLines(const ChartAxis& axis)
{
    int lines = 1;
    for (const AxisLabel& l : axis.labels)
        lines = std::max(lines, static_cast<int>(labelLines(l.text).size()));
    return lines;
}

} // namespace

void layoutChart(ChartModel& chart, int width, int height)
{
    // Without a textMeasure both heights and every maxLabelWidth are 0, so only margins, gaps and
    // ticks take room.
    const int lineHeight = chart.textHeight(chart.labelFont);
    const int titleHeight = chart.textHeight(chart.titleFont);
    for (int a = 0; a < 8; ++a)
        chart.axes[a].maxLabelWidth = chart.MaxLabelsWidth(static_cast<AxisId>(a));

    // Left side: [title C][labels C] C-axis [title A][labels A] A-axis | plot
    int x = kChartMargin;
    // The sub axis comes first and so sits outermost. With titleHeight 16 and 30-pixel labels on
    // both, C gets posLabels 53 and posAxis 60, then A gets posLabels 112 and posAxis 119, so the
    // plot starts at x 119.
    for (AxisId a : {AxisLeftSub, AxisLeft}) {
        ChartAxis& axis = chart.axes[a];
        if (!axis.visible)
            continue;
        x += titleHeight + kLabelGap;
        x += axis.maxLabelWidth;
        axis.posLabels = x;
        x += kLabelGap + kTickLength;
        axis.posAxis = x;
        if (a == AxisLeftSub)
            x += kLabelGap;
    }
    // If neither left axis is visible, x is still kChartMargin and the plot starts at the margin.
    const int plotLeft = std::max(x, kChartMargin);

    // Right side, mirrored: plot | B-axis [labels B][title B] D-axis [labels D][title D]
    x = width - kChartMargin;
    for (AxisId a : {AxisRightSub, AxisRight}) {
        ChartAxis& axis = chart.axes[a];
        if (!axis.visible)
            continue;
        x -= titleHeight + kLabelGap;
        x -= axis.maxLabelWidth;
        axis.posLabels = x;
        x -= kLabelGap + kTickLength;
        axis.posAxis = x;
        if (a == AxisRightSub)
            x -= kLabelGap;
    }
    // The last time label is centred on the right edge of the plot.
    const int bottomOverhang = chart.axes[AxisBottom].visible ? chart.axes[AxisBottom].maxLabelWidth / 2 : 0;
    // Takes whichever leaves more room on the right: the right-axis stack or half the widest time
    // label, which is centred on the plot's right edge.
    const int plotRight = std::min(x, width - kChartMargin - 1 - bottomOverhang);

    // Top: [top sub labels] top-sub axis [top labels] top axis | plot
    int y = kChartMargin + lineHeight / 2;
    for (AxisId a : {AxisTopSub, AxisTop}) {
        ChartAxis& axis = chart.axes[a];
        if (!axis.visible)
            continue;
        y += maxLines(axis) * lineHeight;
        // For axes above the plot, posLabels is the bottom of the label block.
        axis.posLabels = y;
        y += kTickLength;
        axis.posAxis = y;
        if (a == AxisTopSub)
            y += kLabelGap;
    }
    const int plotTop = y;

    // Bottom: plot | bottom axis [time labels] time-ruler axis [ruler labels]
    const bool bottomShown = chart.axes[AxisBottom].visible;
    y = height - kChartMargin - lineHeight / 2;
    for (AxisId a : {AxisBottomSub, AxisBottom}) {
        ChartAxis& axis = chart.axes[a];
        // When the time axis is hidden, the ruler axis below it gets no room either, even if it is
        // visible itself.
        if (!axis.visible || !bottomShown)
            continue;
        y -= maxLines(axis) * lineHeight;
        axis.posLabels = y;
        y -= kTickLength;
        axis.posAxis = y;
        if (a == AxisBottomSub)
            y -= kLabelGap;
    }
    const int plotBottom = y;

    // Keeps the plot at least one pixel wide and tall when the axes fill a small window, so
    // calcPosPoint never sees a zero width or height.
    PixelRect r{plotLeft, plotTop, std::max(plotRight, plotLeft + 1), std::max(plotBottom, plotTop + 1)};
    chart.chartRect = r;
    // Hidden axes still report positions on the plot's edges.
    if (!chart.axes[AxisLeft].visible)
        chart.axes[AxisLeft].posAxis = chart.axes[AxisLeft].posLabels = r.left;
    if (!chart.axes[AxisLeftSub].visible)
        chart.axes[AxisLeftSub].posAxis = chart.axes[AxisLeftSub].posLabels = r.left;
    if (!chart.axes[AxisRight].visible)
        chart.axes[AxisRight].posAxis = chart.axes[AxisRight].posLabels = r.right;
    if (!chart.axes[AxisRightSub].visible)
        chart.axes[AxisRightSub].posAxis = chart.axes[AxisRightSub].posLabels = r.right;
    // The bottom pair follows the same rule as the loop above, so a visible ruler axis under a
    // hidden time axis is also put on the plot's bottom edge.
    for (AxisId a : {AxisBottom, AxisBottomSub})
        if (!chart.axes[a].visible || !bottomShown)
            chart.axes[a].posAxis = chart.axes[a].posLabels = r.bottom;
    for (AxisId a : {AxisTop, AxisTopSub})
        if (!chart.axes[a].visible)
            chart.axes[a].posAxis = chart.axes[a].posLabels = r.top;
}

} // namespace orv
