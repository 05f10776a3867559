/*
 * Builds the two built-in colour sets and copies a theme onto a chart model. Each of the four
 * channels colours its series, the axis it is tied to and the chart's own channel colour slot. The
 * grid colour gains extra top-byte transparency before it reaches the left and bottom axes, and
 * the rulers, time axis and readout marks take their own theme colours.
 */
#include "display/ChartTheme.h"

#include "display/ChartModel.h"

#include <algorithm>

namespace orv {

// Any index other than 1..3, including negatives and values above 3, falls back to channel A's
// colour, so callers never need to range-check.
std::uint32_t ChartTheme::channelColor(int c) const
{
    switch (c) {
    case 1: return ChannelBColor;
    case 2: return ChannelCColor;
    case 3: return ChannelDColor;
    default: return ChannelAColor;
    }
}

ChartTheme BlackThemeDefault()
{
    ChartTheme t;
    t.ThemeType = 0;
    t.ChannelAColor = 0xFEF154;
    t.ChannelBColor = 0x2814FF;
    t.ChannelCColor = 0x00FF00;
    t.ChannelDColor = 0x66B3FF;
    t.BackColor = 0x000000;
    t.Ruler720Color = 0xE9E9E9;
    t.RulerTimeColor = 0x2B95FF;
    t.TimeColor = 0x00FFFF;
    t.Ruler720MeasurementColor = 0x00DDDD;
    t.GridColor = 0xC0C0C0;
    t.MeasurementDataColor = 0x00FFFF;
    return t;
}

ChartTheme WhiteThemeDefault()
{
    ChartTheme t;
    t.ThemeType = 1;
    t.ChannelAColor = 0xFF0000;
    t.ChannelBColor = 0x2814FF;
    t.ChannelCColor = 0x008000;
    t.ChannelDColor = 0x000080;
    t.BackColor = 0xF0F0F0;
    t.Ruler720Color = 0x404040;
    t.RulerTimeColor = 0x007979;
    t.TimeColor = 0x0069D2;
    t.Ruler720MeasurementColor = 0xA8A800;
    t.GridColor = 0xC0C0C0;
    t.MeasurementDataColor = 0xB47800;
    return t;
}

std::uint32_t addToTopByte(std::uint32_t color, std::uint8_t amount)
{
    // Both terms are at most 0xFF, so the unsigned sum cannot wrap. For example, a top byte of
    // 0xA0 plus 0x6B gives 0x10B, which is capped at 0xFF; a top byte of 0 plus 0x6B gives 0x6B.
    const unsigned top = std::min(0xFFu, (color >> 24) + amount);
    return (color & 0x00FFFFFFu) | (top << 24);
}

void applyChartTheme(ChartModel& chart, const ChartTheme& theme)
{
    chart.backColor = theme.BackColor;
    // Channel c is tied to channelAxis[c]: A to the left axis, B to the right, C to the left
    // sub-axis and D to the right sub-axis.
    const AxisId channelAxis[4] = {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub};
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t color = theme.channelColor(c);
        chart.series[c].color = color;
        chart.axes[channelAxis[c]].labelColor = color;
        chart.axes[channelAxis[c]].lineColor = color;
        chart.channelColor[c] = color;
    }
    // Only the left and bottom axes receive the translucent grid colour; no other axis grid is set
    // from GridColor here.
    const std::uint32_t grid = addToTopByte(theme.GridColor, kGridTopByte);
    chart.axes[AxisLeft].gridColor = grid;
    chart.axes[AxisBottom].gridColor = grid;

    ChartAxis& bottom = chart.axes[AxisBottom];
    bottom.labelColor = theme.TimeColor;
    bottom.lineColor = theme.TimeColor;

    ChartAxis& timeRuler = chart.axes[AxisBottomSub];
    timeRuler.gridColor = timeRuler.labelColor = timeRuler.lineColor = theme.RulerTimeColor;

    ChartAxis& phase = chart.axes[AxisTop];
    phase.gridColor = phase.labelColor = phase.lineColor = theme.Ruler720Color;

    ChartAxis& phaseCursors = chart.axes[AxisTopSub];
    phaseCursors.gridColor = phaseCursors.labelColor = phaseCursors.lineColor = theme.Ruler720MeasurementColor;

    chart.series[SeriesReadoutAnchor].markColor = theme.MeasurementDataColor;
    chart.cylinderLabel.color = theme.ChannelAColor;
    chart.touchLayout();
}

} // namespace orv
