// Paints a laid-out ChartModel: background, grids, axes with their labels, the
// ten series in order, then the after-draw texts.
//
// Traces go through per-pixel-column reduction (TraceReduction.h); the result
// is kept per series, so while a series' points, its axes' ranges and the plot
// rectangle stay the same a repaint draws what was kept, O(width) per trace.
//
// Two ways to paint:
// - paint(): onto any QPainter (the screen at a high pixel ratio, a printer).
// - renderFrame(): into an image that the renderer keeps.  The unchanging part
//   (background, grids, axes, labels) is kept as an image of its own; dense
//   one-pixel traces are written as column spans straight into the pixels
//   (TraceRaster.h); and before each frame only the pixels that the previous
//   frame drew over the unchanging part are put back, so a repaint costs what
//   the traces and overlays cover, not the size of the chart.
#pragma once

#include "display/ChartModel.h"
#include "display/TraceRaster.h"
#include "display/TraceReduction.h"

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace orv {

// A platform colour whose top byte is its transparency (0 opaque).
QColor chartQColor(std::uint32_t color);
// A platform colour with a transparency in percent (the series' look).
QColor chartQColor(std::uint32_t color, int transparencyPercent);

struct RenderOptions {
    bool drawBackground = true; // false: the paper shows through (printing)
};

class ChartRenderer {
public:
    // `size` is the area to paint; the chart must be laid out for it
    // (layoutChart) so that chartRect and the axis positions match.
    void paint(QPainter& painter, const ChartModel& chart, const QSize& size, const TextMeasure& measure,
               const RenderOptions& options = {});

    // The whole chart at `size` in the renderer's own image.
    const QImage& renderFrame(const ChartModel& chart, const QSize& size, const TextMeasure& measure);
    // A rectangle around every pixel that the last renderFrame changed;
    // empty when it changed nothing.  What a view needs to show again.
    QRect changedRect() const { return changed_; }

    // How many times a series was reduced afresh (the rest came from the
    // cache), and how often the unchanging part was painted afresh.
    std::uint64_t reductions() const { return reductions_; }
    std::uint64_t staticBuilds() const { return staticBuilds_; }
    // Pixels that the last frame wrote as trace spans.
    std::size_t lastSpanPixels() const;
    void clearCache();

private:
    struct TraceCache {
        const ChartSeries* series = nullptr;
        std::uint64_t version = 0;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        PixelRect rect;
        ReducedTrace reduced;
        std::vector<QPolygonF> runs; // made from `reduced` when first needed
        bool runsReady = false;
    };
    struct StaticKey {
        const ChartModel* chart = nullptr;
        std::uint64_t layoutVersion = 0;
        QSize size;
        PixelRect rect;
        std::uint32_t backColor = 0;
        std::array<double, 16> ranges{};
        std::array<bool, 8> visible{};
        bool operator==(const StaticKey&) const;
    };
public:
    // What a frame drew over the unchanging part besides the direct traces.
    struct Dirty {
        std::vector<QRect> rects;
        void clear() { rects.clear(); }
    };

private:

    // Everything that the dynamic part of a frame is drawn from, besides the
    // trace points (covered by the series versions).
    struct SeriesLook {
        std::uint64_t version = 0;
        bool active = false;
        SeriesKind kind = SeriesKind::FastLine;
        std::uint32_t color = 0, outlineColor = 0, markColor = 0;
        int transparency = 0, penWidth = 0, pointSize = 0;
        bool dashed = false, marksVisible = false;
        PointStyle pointStyle = PointStyle::Dot;
        AxisId verticalAxis = AxisLeft, horizontalAxis = AxisBottom;
        std::string markText;
        bool operator==(const SeriesLook&) const = default;
    };
    struct DynamicKey {
        std::array<SeriesLook, 10> series;
        std::vector<ChartText> texts;
        bool operator==(const DynamicKey&) const;
    };
    // Spans worked out before a frame is drawn, per series.
    struct FrameSpans {
        std::array<std::vector<ColumnSpan>, 10> spans;
        std::array<bool, 10> direct{};
        std::array<bool, 10> drawn{}; // already written with the restore
    };

    void paintStatic(QPainter& painter, const ChartModel& chart, const QSize& size, bool background);
    void paintGrids(QPainter& painter, const ChartModel& chart, bool overBackground);
    void paintAxes(QPainter& painter, const ChartModel& chart);
    void paintDynamic(QPainter& painter, const ChartModel& chart, const std::vector<ChartText>& texts,
                      QImage* direct, Dirty* dirty, const FrameSpans* frameSpans);
    void paintSeries(QPainter& painter, const ChartModel& chart, int index, QImage* direct, Dirty* dirty,
                     const FrameSpans* frameSpans);
    void paintTexts(QPainter& painter, const std::vector<ChartText>& texts, Dirty* dirty);
    bool drawsDirectly(const ChartModel& chart, int index);
    TraceCache& trace(const ChartModel& chart, int index);
    void restoreRects();
    QRect changedSince(const DynamicKey& dynamic) const;
    static std::vector<ChartText> textsOf(const ChartModel& chart, const TextMeasure& measure);

    std::array<TraceCache, 10> traces_;
    QImage staticLayer_;
    KeptColumns staticPlot_; // the plot area of staticLayer_, for putting trace pixels back
    StaticKey staticKey_;
    QImage frame_;
    bool frameValid_ = false;
    Dirty dirty_;
    DynamicKey dynamicKey_;
    FrameSpans frameSpans_;
    std::array<std::vector<ColumnSpan>, 10> shownSpans_; // the direct traces of the frame, per series
    std::vector<TraceChange> changes_;
    std::vector<QRect> previousRects_; // the last frame's overlays, while a frame is drawn
    QRect changed_;
    std::uint64_t reductions_ = 0;
    std::uint64_t staticBuilds_ = 0;
};

} // namespace orv
