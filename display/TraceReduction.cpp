#include "display/TraceReduction.h"

#include <algorithm>
#include <cmath>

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
    for (const auto& r : runs)
        n += r.size();
    return n;
}

namespace {

bool usable(const ChartPoint& p) { return !p.null && std::isfinite(p.x) && std::isfinite(p.y); }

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
    if (pts.empty())
        return;

    bool sorted = true;
    for (std::size_t i = 1; i < pts.size() && sorted; ++i)
        sorted = pts[i].x >= pts[i - 1].x; // false for NaN too
    if (!sorted || xMap.scale <= 0) {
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
        keepAll(pts, from, to, xMap, yMap, out);
        return;
    }

    // One column at a time: where the line enters it, its lowest and highest
    // point, where it leaves.
    std::vector<PixelPoint>* run = nullptr;
    bool open = false;
    long column = 0;
    double first = 0, lowest = 0, highest = 0, lastY = 0;
    auto flush = [&]() {
        if (!open)
            return;
        const double cx = static_cast<double>(column);
        run->push_back({cx, first});
        if (lowest != first)
            run->push_back({cx, lowest});
        if (highest != lowest)
            run->push_back({cx, highest});
        if (lastY != highest)
            run->push_back({cx, lastY});
        open = false;
    };
    for (std::size_t i = from; i < to; ++i) {
        const ChartPoint& p = pts[i];
        if (!usable(p)) {
            flush();
            run = nullptr;
            continue;
        }
        const double px = xMap(p.x);
        const double py = yMap(p.y);
        const long col = static_cast<long>(std::floor(px));
        if (!run) {
            out.runs.emplace_back();
            run = &out.runs.back();
            run->reserve(static_cast<std::size_t>(4 * columns + 8));
        }
        if (open && col == column) {
            lowest = std::min(lowest, py);
            highest = std::max(highest, py);
            lastY = py;
        } else {
            flush();
            open = true;
            column = col;
            first = lowest = highest = lastY = py;
        }
    }
    flush();
}

} // namespace orv
