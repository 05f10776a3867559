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

// The rest of one column: the points from `i` on whose pixel lies left of
// `edge`, up to a gap or a point out of order (which the caller deals with).
struct ColumnScan {
    std::size_t end = 0;
    double top = 0, bottom = 0, last = 0; // pixel rows
    double previousX = 0;
};

// The mappings are sums and products with constants, so they keep the order
// of the values even after rounding: the lowest and highest value of a
// column map to its highest and lowest pixel, and a value left of the one
// that maps to the column's right edge maps left of it.  The scan compares
// values and maps once per column; it needs finite mappings that do not fold
// every value onto one pixel.
bool mapsInOrder(const AxisMap& m)
{
    return m.scale != 0 && std::isfinite(m.scale) && std::isfinite(m.origin) && std::isfinite(m.minimum);
}

// The rest of one column, from point `i` on: the points whose pixel lies
// left of `edge`, up to a gap or a point out of order (which the caller deals
// with).  `y` is the value of the column's first point.
inline ColumnScan scanColumn(const ChartPoint* pts, std::size_t i, std::size_t to, double edge, double previousX,
                             double y, const AxisMap& xm, const AxisMap& ym)
{
    // Values below `inside` lie left of the edge for certain; the margin is
    // far above the rounding of either mapping, and a point within it is
    // placed by the mapping itself.
    const double boundary = xm.minimum + (edge - xm.origin) / xm.scale;
    const double inside = boundary - 1e-9 * (std::abs(xm.minimum) + std::abs(boundary));
    double low = y, high = y, last = y;
    for (; i < to; ++i) {
        const ChartPoint& q = pts[i];
        if (!(q.x < inside) && !(xm(q.x) < edge))
            break;
        if (!(q.x >= previousX) || q.null || std::isnan(q.y))
            break;
        previousX = q.x;
        low = std::min(low, q.y);
        high = std::max(high, q.y);
        last = q.y;
    }
    const double a = ym(low), b = ym(high);
    return {i, std::min(a, b), std::max(a, b), ym(last), previousX};
}

// The same in pixels, point by point, for mappings mapsInOrder refuses.
inline ColumnScan scanColumnMapped(const ChartPoint* pts, std::size_t i, std::size_t to, double edge,
                                   double previousX, double y, const AxisMap& xm, const AxisMap& ym)
{
    double top = ym(y), bottom = top, last = top;
    for (; i < to; ++i) {
        const ChartPoint& q = pts[i];
        const double qy = ym(q.y);
        if (!(xm(q.x) < edge) || !(q.x >= previousX) || q.null || std::isnan(qy))
            break;
        previousX = q.x;
        top = std::min(top, qy);
        bottom = std::max(bottom, qy);
        last = qy;
    }
    return {i, top, bottom, last, previousX};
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
    const double hiValue = xMap.minimum + (right + 1 - xMap.origin) / xMap.scale; // the last column's right edge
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
    const AxisMap xm = xMap;
    const AxisMap ym = yMap;
    const bool inOrder = mapsInOrder(xm) && mapsInOrder(ym);
    std::vector<ColumnExtent>* run = nullptr;
    double previousX = pts[from].x;
    std::size_t i = from;
    while (i < to) {
        const ChartPoint& p = pts[i];
        if (!(p.x >= previousX)) {
            usedRuns = 0;
            keepAll(pts, 0, pts.size(), xMap, yMap, out);
            return;
        }
        previousX = p.x;
        const double py = ym(p.y);
        ++i;
        if (p.null || std::isnan(py)) {
            run = nullptr;
            continue;
        }
        const double px = xm(p.x);
        const int col = static_cast<int>(std::floor(std::clamp(px, xLow, xHigh)));
        const double edge = px < xHigh ? col + 1.0 : std::numeric_limits<double>::infinity();
        const ColumnScan rest = inOrder ? scanColumn(pts.data(), i, to, edge, previousX, p.y, xm, ym)
                                        : scanColumnMapped(pts.data(), i, to, edge, previousX, p.y, xm, ym);
        i = rest.end;
        previousX = rest.previousX;
        if (!run) {
            run = &newColumnRun();
            run->reserve(static_cast<std::size_t>(columns + 8));
        }
        run->push_back(ColumnExtent{col, py, rest.top, rest.bottom, rest.last});
    }
}

} // namespace orv
