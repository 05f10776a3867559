#include "display/TraceReduction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

AxisMap horizontalMap(const ChartModel& chart, AxisId axis)
{
    const ChartAxis& a = chart.axes[axis];
    const double span = a.maximum - a.minimum;
    return {static_cast<double>(chart.chartRect.left), a.minimum,
            span == 0 ? 0.0 : chart.chartRect.width() / span};
}

AxisMap verticalMap(const ChartModel& chart, AxisId axis)
{
    const ChartAxis& a = chart.axes[axis];
    const double span = a.maximum - a.minimum;
    return {static_cast<double>(chart.chartRect.bottom), a.minimum,
            span == 0 ? 0.0 : -chart.chartRect.height() / span};
}

std::size_t ReducedTrace::pointCount() const
{
    std::size_t n = 0;
    for (const auto& r : polylinesOf(*this))
        n += r.size();
    return n;
}

std::vector<std::vector<PixelPoint>> polylinesOf(const ReducedTrace& trace)
{
    if (!trace.dense())
        return trace.runs;
    std::vector<std::vector<PixelPoint>> out;
    for (const auto& cols : trace.columns) {
        auto& poly = out.emplace_back();
        poly.reserve(cols.size() * 4);
        for (const ColumnExtent& c : cols) {
            const double cx = c.x;
            poly.push_back({cx, c.first});
            if (c.top != c.first)
                poly.push_back({cx, c.top});
            if (c.bottom != c.top)
                poly.push_back({cx, c.bottom});
            if (c.last != c.bottom)
                poly.push_back({cx, c.last});
        }
    }
    return out;
}

namespace {

bool usable(const ChartPoint& p) { return !p.null && std::isfinite(p.x) && !std::isnan(p.y); }

// Every point, split into runs at gaps.
void keepAll(const std::vector<ChartPoint>& pts, std::size_t from, std::size_t to, const AxisMap& xMap,
             const AxisMap& yMap, ReducedTrace& out)
{
    std::vector<PixelPoint>* run = nullptr;
    for (std::size_t i = from; i < to; ++i) {
        const ChartPoint& p = pts[i];
        if (!usable(p)) {
            run = nullptr;
            continue;
        }
        if (!run) {
            out.runs.emplace_back();
            run = &out.runs.back();
        }
        run->push_back({xMap(p.x), yMap(p.y)});
    }
}

} // namespace

void reduceTrace(const std::vector<ChartPoint>& pts, const AxisMap& xMap, const AxisMap& yMap, int left,
                 int right, ReducedTrace& out)
{
    out.runs.clear();
    // The column runs keep their memory from one reduction to the next.
    std::size_t usedRuns = 0;
    auto newColumnRun = [&]() -> std::vector<ColumnExtent>& {
        if (usedRuns == out.columns.size())
            out.columns.emplace_back();
        auto& run = out.columns[usedRuns++];
        run.clear();
        return run;
    };
    struct Trim { // drops the column runs this reduction did not use
        ReducedTrace& out;
        std::size_t& used;
        ~Trim() { out.columns.resize(used); }
    } trim{out, usedRuns};
    if (pts.empty())
        return;

    if (xMap.scale <= 0) {
        keepAll(pts, 0, pts.size(), xMap, yMap, out);
        return;
    }
    // Points are in x order as the producers append them; a trace found out
    // of order below is drawn point to point instead.
    if (!(pts.front().x <= pts.back().x)) {
        keepAll(pts, 0, pts.size(), xMap, yMap, out);
        return;
    }

    // The visible stretch, with one point beyond each edge so that the line
    // leaves the plot where it should.
    const double loValue = xMap.minimum + (left - xMap.origin) / xMap.scale;
    const double hiValue = xMap.minimum + (right - xMap.origin) / xMap.scale;
    auto lower = std::lower_bound(pts.begin(), pts.end(), loValue,
                                  [](const ChartPoint& p, double v) { return p.x < v; });
    auto upper = std::upper_bound(pts.begin(), pts.end(), hiValue,
                                  [](double v, const ChartPoint& p) { return v < p.x; });
    std::size_t from = static_cast<std::size_t>(lower - pts.begin());
    std::size_t to = static_cast<std::size_t>(upper - pts.begin());
    if (from > 0)
        --from;
    if (to < pts.size())
        ++to;

    const int columns = std::max(1, right - left + 1);
    if (to - from <= static_cast<std::size_t>(2 * columns)) {
        for (std::size_t i = from + 1; i < to; ++i)
            if (!(pts[i].x >= pts[i - 1].x)) {
                keepAll(pts, 0, pts.size(), xMap, yMap, out);
                return;
            }
        keepAll(pts, from, to, xMap, yMap, out);
        return;
    }

    // One column at a time: where the line enters it, its lowest and highest
    // point, where it leaves.  The points come in x order, so a point belongs
    // to the current column until it reaches the column's right edge.  Points
    // far outside the plot are pulled to just beyond its edge first, so that a
    // column number always fits.
    const double xLow = left - 2.0;
    const double xHigh = right + 2.0;
    const AxisMap xm = xMap; // local copies stay in registers across the stores below
    const AxisMap ym = yMap;
    std::vector<ColumnExtent>* run = nullptr;
    ColumnExtent current;
    double edge = 0; // the right edge of the current column
    bool open = false;
    double previousX = pts[from].x;
    for (std::size_t i = from; i < to; ++i) {
        const ChartPoint& p = pts[i];
        __builtin_prefetch(&p + 32);
        if (!(p.x >= previousX)) {
            usedRuns = 0;
            keepAll(pts, 0, pts.size(), xMap, yMap, out);
            return;
        }
        previousX = p.x;
        const double py = ym(p.y);
        if (p.null || std::isnan(py)) {
            if (open)
                run->push_back(current);
            open = false;
            run = nullptr;
            continue;
        }
        const double px = xm(p.x);
        if (open && px < edge) {
            current.top = std::min(current.top, py);
            current.bottom = std::max(current.bottom, py);
            current.last = py;
            continue;
        }
        if (open)
            run->push_back(current);
        if (!run) {
            run = &newColumnRun();
            run->reserve(static_cast<std::size_t>(columns + 8));
        }
        const int col = static_cast<int>(std::floor(std::clamp(px, xLow, xHigh)));
        current = ColumnExtent{col, py, py, py, py};
        edge = px < xHigh ? col + 1.0 : std::numeric_limits<double>::infinity();
        open = true;
    }
    if (open)
        run->push_back(current);
}

} // namespace orv
