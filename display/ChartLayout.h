// Where the plot rectangle and the axes sit inside a chart of a given size.
//
// From the outside in, each side holds: a margin, a column for the channel axis
// title, the label strip of the axis, its ticks, the axis line.  The channel C
// axis sits left of channel A's, channel D's right of channel B's; the phase
// ruler axes are stacked above the plot, the time ruler axis below the time
// labels.  Only visible axes take room.  The widths come from the chart's text
// metrics (ChartModel::textMeasure), so the layout is the same for the screen
// and for a printed page.
#pragma once

#include "display/ChartModel.h"

namespace orv {

inline constexpr int kChartMargin = 4;
inline constexpr int kTickLength = 4;
inline constexpr int kLabelGap = 3;

// Writes chart.chartRect and every axis' posAxis, posLabels and maxLabelWidth.
void layoutChart(ChartModel& chart, int width, int height);

} // namespace orv
