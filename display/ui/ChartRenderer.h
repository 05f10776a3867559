// Paints a laid-out ChartModel with QPainter: background, grids, axes with
// their labels, the ten series in order, then the after-draw texts.
//
// Traces go through per-pixel-column reduction (TraceReduction.h) and the
// reduced polylines are kept per series: as long as a series' points, its axes'
// ranges and the plot rectangle stay the same, a repaint draws the kept
// polylines, O(width) per trace.
#pragma once

#include "display/ChartModel.h"
#include "display/TraceReduction.h"

#include <QColor>
#include <QPolygonF>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

namespace orv {

// A platform colour whose top byte is its transparency (0 opaque).
QColor toQColor(std::uint32_t color);
// A platform colour with a transparency in percent (the series' look).
QColor toQColor(std::uint32_t color, int transparencyPercent);

struct RenderOptions {
    bool drawBackground = true; // false: the paper shows through (printing)
};

class ChartRenderer {
public:
    // `size` is the area to paint; the chart must be laid out for it
    // (layoutChart) so that chartRect and the axis positions match.
    void paint(QPainter& painter, const ChartModel& chart, const QSize& size, const TextMeasure& measure,
               const RenderOptions& options = {});

    // How many times a series was reduced afresh (the rest came from the cache).
    std::uint64_t reductions() const { return reductions_; }
    void clearCache();

private:
    struct TraceCache {
        const ChartSeries* series = nullptr;
        std::uint64_t version = 0;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        PixelRect rect;
        std::vector<QPolygonF> runs;
    };

    void paintGrids(QPainter& painter, const ChartModel& chart);
    void paintAxes(QPainter& painter, const ChartModel& chart);
    void paintSeries(QPainter& painter, const ChartModel& chart, int index);
    void paintTexts(QPainter& painter, const ChartModel& chart, const TextMeasure& measure);
    const std::vector<QPolygonF>& tracePolylines(const ChartModel& chart, int index);

    std::array<TraceCache, 10> traces_;
    ReducedTrace scratch_;
    std::uint64_t reductions_ = 0;
};

} // namespace orv
