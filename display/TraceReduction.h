// Turns the points of a trace into what is worth drawing at a given pixel
// width.  Where a trace has fewer points than the plot has pixel columns it is
// drawn as it is; where it has more, every pixel column gets one vertical
// stroke from the lowest to the highest point that falls into it, joined to the
// neighbouring columns, which looks the same as drawing every point and costs
// O(width) to draw.
#pragma once

#include "display/ChartModel.h"

#include <vector>

namespace orv {

struct PixelPoint {
    double x = 0;
    double y = 0;
};

// value -> pixel along one direction: pixel = origin + (value - minimum) * scale
struct AxisMap {
    double origin = 0;
    double minimum = 0;
    double scale = 1;
    double operator()(double v) const { return origin + (v - minimum) * scale; }
};

AxisMap horizontalMap(const ChartModel& chart, AxisId axis);
AxisMap verticalMap(const ChartModel& chart, AxisId axis);

// One pixel column of a dense trace: where the line enters it, the lowest and
// highest pixel row it reaches, and where it leaves (rows grow downwards).
struct ColumnExtent {
    int x = 0;
    double first = 0;
    double top = 0;
    double bottom = 0;
    double last = 0;
};

// What to draw: a null point or a NaN value ends a run.  A sparse trace is
// kept as polylines of its points (`runs`); a dense one column by column
// (`columns`, and `runs` stays empty).
struct ReducedTrace {
    std::vector<std::vector<PixelPoint>> runs;
    std::vector<std::vector<ColumnExtent>> columns;
    bool dense() const { return !columns.empty(); }
    std::size_t pointCount() const; // of polylinesOf()
};

// The trace as polylines: the sparse runs, or for a dense trace each column's
// stroke (entry, top, bottom, exit) joined to the next column's.
std::vector<std::vector<PixelPoint>> polylinesOf(const ReducedTrace& trace);

// Reduces `points` for the pixel columns left..right.  Points are expected in
// non-decreasing x (as the producers append samples); a trace found out of
// order within the visible stretch is kept point for point.
void reduceTrace(const std::vector<ChartPoint>& points, const AxisMap& xMap, const AxisMap& yMap,
                 int left, int right, ReducedTrace& out);

} // namespace orv
