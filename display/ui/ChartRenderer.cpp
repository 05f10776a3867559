/*
 * Draws the chart in two layers. The static layer (background, grids, axes, labels) is cached as
 * an image keyed on layout, size, background and axis ranges. The dynamic layer (series and
 * overlay texts) is redrawn per frame. renderFrame keeps a persistent frame image; once it is
 * valid, only last frame's overlay rectangles and the trace spans are put back from the static
 * layer, not the whole image. Dense, thin, opaque line traces are written column by column
 * straight into pixels, and the rest go through QPainter. paint is the path without caching, used
 * for any painter, as in printing.
 */
#include "display/ui/ChartRenderer.h"

#include "display/ChartLayout.h"
#include "display/ui/ChartFontMeasure.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace orv {

// The colour word holds red in the low byte, then green, then blue, and its top byte is a
// transparency: 0 gives alpha 255 (opaque) and 255 gives alpha 0, so 0x000000FF is opaque red.
QColor chartQColor(std::uint32_t color)
{
    const int alpha = 255 - static_cast<int>(color >> 24);
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF), alpha);
}

// The top byte is dropped and opacity comes from the percentage instead, clamped to 0..100: 25 %
// transparency gives alpha 75 * 255 / 100 = 191.
QColor chartQColor(std::uint32_t color, int transparencyPercent)
{
    QColor c = chartQColor(color & 0x00FFFFFFu);
    const int t = std::clamp(transparencyPercent, 0, 100);
    c.setAlpha((100 - t) * 255 / 100);
    return c;
}

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Accepts either axis orientation, with a tolerance of a billionth of the span so labels at the
// exact ends survive floating-point error; a zero-span axis accepts only its own value.
bool inRange(const ChartAxis& a, double v)
{
    const double lo = std::min(a.minimum, a.maximum);
    const double hi = std::max(a.minimum, a.maximum);
    const double eps = (hi - lo) * 1e-9;
    return v >= lo - eps && v <= hi + eps;
}

// The extra pixel each way makes the rectangle reach the chartRect's right and bottom edges, which
// the grid lines also reach.
QRect plotRect(const ChartModel& chart)
{
    const PixelRect& r = chart.chartRect;
    return QRect(r.left, r.top, r.width() + 1, r.height() + 1);
}

// Every axis drawing and grid loop asks this, so hiding the time axis also hides its ruler's
// labels, ticks and grid.
bool axisShown(const ChartModel& chart, AxisId a)
{
    // The time ruler axis is drawn only with the time axis.
    if (a == AxisBottomSub)
        return chart.axes[AxisBottomSub].visible && chart.axes[AxisBottom].visible;
    return chart.axes[a].visible;
}

// The image behind the painter when its pixels can be written directly: a
// 32-bit image, painted without a transform.
QImage* directTarget(QPainter& painter)
{
    // Direct writes address raw 32-bit words at image coordinates, so any other device, pixel
    // format, device pixel ratio or transform gives null, and the series fall back to QPainter.
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    if (image->devicePixelRatio() != 1.0 || painter.worldTransform().type() != QTransform::TxNone)
        return nullptr;
    return image;
}

// A transparent colour laid over an opaque one, as one opaque colour.
QColor blendOver(const QColor& top, const QColor& under)
{
    // Each channel is top * a + under * (255 - a), divided by 255 with rounding, and the result is
    // opaque: a = 128, top 255 and under 0 give (32640 + 127) / 255 = 128.
    const int a = top.alpha();
    auto mix = [a](int t, int u) { return (t * a + u * (255 - a) + 127) / 255; };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

QPen linePen(const QColor& color, int width = 1)
{
    // Flat caps end a stroke at its end points instead of half a pen width past them.
    QPen pen(color);
    pen.setWidth(width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A 32-bit image whose pixels sit in large memory pages where the system
// offers them: the traces are drawn and put back column by column, one row
// (one small page) per pixel, and large pages spare the address translations.
void freeImageMemory(void* memory) { std::free(memory); }

// Byte counts use at least one row and one column. On Linux a frame of 2 MiB or more gets memory
// aligned to 2 MiB and rounded up to a multiple of it, which the image frees through
// freeImageMemory when its last copy goes away. When the allocation fails or the frame is smaller,
// an ordinary Qt image is returned.
QImage frameImage(const QSize& size)
{
    const qsizetype bytesPerLine = static_cast<qsizetype>(std::max(size.width(), 1)) * 4;
    const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(std::max(size.height(), 1));
#ifdef __linux__
    // aligned_alloc takes a size that is a multiple of the alignment, hence the rounding: a 1920 x
    // 1080 frame of 8294400 bytes becomes 8388608.
    constexpr std::size_t kLargePage = 2u << 20;
    if (bytes >= kLargePage) {
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        if (void* memory = std::aligned_alloc(kLargePage, rounded)) {
            madvise(memory, rounded, MADV_HUGEPAGE);
            return QImage(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine,
                          QImage::Format_ARGB32_Premultiplied, freeImageMemory, memory);
        }
    }
#endif
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

// The pixel of a one-pixel opaque trace written straight into the image.
std::uint32_t directPixel(const ChartSeries& s)
{
    // An opaque pixel is the same whether premultiplied or not, so this word can be written
    // straight into the Format_ARGB32_Premultiplied frame.
    return 0xFF000000u | static_cast<std::uint32_t>(chartQColor(s.color, s.transparency).rgb());
}

// The plot rectangle cut to an image of `size`: where trace spans go.
PixelRect plotClip(const ChartModel& chart, const QSize& size)
{
    // Bounds are inclusive; when the plot lies off the image the result has right < left or bottom
    // < top, and callers check for that before writing pixels.
    const PixelRect& r = chart.chartRect;
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, size.width() - 1),
            std::min(r.bottom, size.height() - 1)};
}

// Lines whose every segment is vertical or horizontal (the trigger lines, the
// distributor separators) drawn as rectangles straight into the image: the
// dashes of a wide pen are then a few small fills instead of a stroked path.
// False, drawing nothing, when some segment is slanted.
bool drawAxisAligned(QImage& image, const ChartModel& chart, const std::vector<QPolygonF>& runs, const QColor& color,
                     int penWidth, bool dashed, ChartRenderer::Dirty* dirty);

} // namespace

bool ChartRenderer::StaticKey::operator==(const StaticKey& o) const
{
    // The chart is compared by address, so another ChartModel object always rebuilds the static
    // layer; ranges and visibility compare every axis's values exactly.
    return chart == o.chart && layoutVersion == o.layoutVersion && size == o.size && rect.left == o.rect.left &&
           rect.top == o.rect.top && rect.right == o.rect.right && rect.bottom == o.rect.bottom &&
           backColor == o.backColor && ranges == o.ranges && visible == o.visible;
}

std::size_t ChartRenderer::lastSpanPixels() const
{
    // Counts the pixels of the spans the last renderFrame showed, each span covering rows
    // top..bottom inclusive in one column.
    std::size_t n = 0;
    for (const auto& spans : shownSpans_)
        for (const ColumnSpan& s : spans)
            n += static_cast<std::size_t>(s.bottom - s.top + 1);
    return n;
}

namespace {

bool sameText(const ChartText& a, const ChartText& b)
{
    // Every drawn property counts, since these comparisons decide both whether a frame can be
    // reused and whether the overlays moved.
    return a.text == b.text && a.x == b.x && a.y == b.y && a.color == b.color && a.rotated == b.rotated &&
           a.visible == b.visible && a.font.family == b.font.family && a.font.pixelSize == b.font.pixelSize &&
           a.font.bold == b.font.bold;
}

bool sameTexts(const std::vector<ChartText>& a, const std::vector<ChartText>& b)
{
    // The four-iterator form also requires equal lengths, so adding or removing a text counts as a
    // change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameText);
}

} // namespace

bool ChartRenderer::DynamicKey::operator==(const DynamicKey& o) const
{
    return series == o.series && sameTexts(texts, o.texts);
}

std::vector<ChartText> ChartRenderer::textsOf(const ChartModel& chart, const TextMeasure& measure)
{
    // The order is also the painting order: afterDraw's texts first, then the extra texts, then
    // the cylinder label, each drawn over the ones before.
    std::vector<ChartText> texts;
    if (chart.afterDraw)
        texts = chart.afterDraw(chart, measure);
    texts.insert(texts.end(), chart.extraTexts.begin(), chart.extraTexts.end());
    if (chart.cylinderLabel.visible)
        texts.push_back(chart.cylinderLabel);
    return texts;
}

void ChartRenderer::clearCache()
{
    // After this the next renderFrame rebuilds the static layer and copies the whole frame, and
    // every trace is reduced again because no cached series pointer matches.
    traces_ = {};
    staticLayer_ = QImage();
    staticPlot_.clear();
    staticKey_ = StaticKey{};
    frame_ = QImage();
    frameValid_ = false;
    dirty_.clear();
    dynamicKey_ = DynamicKey{};
}

void ChartRenderer::paint(QPainter& painter, const ChartModel& chart, const QSize& size, const TextMeasure& measure,
                          const RenderOptions& options)
{
    // The static part is painted into the painter itself, with the background only when the
    // options ask for it; series and texts follow without dirty tracking or collected spans, and
    // direct writes happen only when the painter targets a plain 32-bit image.
    painter.save();
    paintStatic(painter, chart, size, options.drawBackground);
    paintDynamic(painter, chart, textsOf(chart, measure), directTarget(painter), nullptr, nullptr);
    painter.restore();
}

const QImage& ChartRenderer::renderFrame(const ChartModel& chart, const QSize& size, const TextMeasure& measure)
{
    // An empty changed_ tells the caller nothing moved unless a repaint below sets it.
    changed_ = QRect();
    if (size.isEmpty()) { // nothing to show (a minimised window)
        frame_ = QImage();
        frameValid_ = false;
        return frame_;
    }
    // The static layer depends only on these; a change in any of them repaints it and forces the
    // next frame to be copied whole.
    StaticKey key;
    key.chart = &chart;
    key.layoutVersion = chart.layoutVersion;
    key.size = size;
    key.rect = chart.chartRect;
    key.backColor = chart.backColor;
    for (int a = 0; a < 8; ++a) {
        key.ranges[static_cast<std::size_t>(2 * a)] = chart.axes[a].minimum;
        key.ranges[static_cast<std::size_t>(2 * a + 1)] = chart.axes[a].maximum;
        key.visible[static_cast<std::size_t>(a)] = chart.axes[a].visible;
    }
    if (staticLayer_.isNull() || !(key == staticKey_)) {
        staticLayer_ = frameImage(size);
        QPainter layer(&staticLayer_);
        paintStatic(layer, chart, size, true);
        layer.end();
        // The static pixels inside the plot clip are kept apart, as the source from which trace
        // pixels of the last frame are put back.
        staticPlot_.assign(reinterpret_cast<const std::uint32_t*>(staticLayer_.constBits()),
                           staticLayer_.bytesPerLine() / 4, plotClip(chart, size));
        staticKey_ = key;
        ++staticBuilds_;
        frameValid_ = false;
    }
    // A new frame image holds no earlier picture, so it must start from a full copy of the static
    // layer.
    if (frame_.size() != size) {
        frame_ = frameImage(size);
        frameValid_ = false;
    }

    // Nothing to do when the dynamic part is what the frame already shows.
    DynamicKey dynamic;
    // Each series contributes its data version and every property that affects its look, so an
    // unchanged frame is returned as it is, with changed_ left empty.
    for (std::size_t i = 0; i < 10; ++i) {
        const ChartSeries& s = chart.series[i];
        dynamic.series[i] = SeriesLook{s.version,      s.active,      s.kind,         s.color,
                                       s.outlineColor, s.markColor,   s.transparency, s.penWidth,
                                       s.pointSize,    s.dashed,      s.marksVisible, s.pointStyle,
                                       s.verticalAxis, s.horizontalAxis, s.markText};
    }
    dynamic.texts = textsOf(chart, measure);
    if (frameValid_ && dynamic == dynamicKey_)
        return frame_;

    // The spans of the traces that go straight into pixels, before anything
    // is drawn: pixels of the last frame that a trace covers again need not
    // be put back first.
    const PixelRect clip = plotClip(chart, size);
    // Stride in 32-bit words, shared by the frame and the static layer since both come from
    // frameImage at this size.
    const std::ptrdiff_t stride = frame_.bytesPerLine() / 4;
    // Direct traces before the first series drawn with QPainter are written
    // together with the restore; the others in their turn among the series.
    int firstPainted = 10;
    // Only series that reach QPainter and have points lower firstPainted: if series 3 is painted
    // with QPainter, direct series 0..2 are written with the restore and 4..9 later in their turn,
    // keeping the drawing order by index.
    for (int i = 0; i < 10; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const ChartSeries& s = chart.series[k];
        auto& spans = frameSpans_.spans[k];
        spans.clear();
        frameSpans_.direct[k] = drawsDirectly(chart, i);
        frameSpans_.drawn[k] = false;
        if (!frameSpans_.direct[k] && s.active && !s.points.empty())
            firstPainted = std::min(firstPainted, i);
        // Series not drawn directly, or a plot lying off the image, leave their span list empty.
        if (!frameSpans_.direct[k] || clip.right < clip.left || clip.bottom < clip.top)
            continue;
        for (const auto& columns : trace(chart, i).reduced.columns)
            rasterColumns(nullptr, stride, clip, columns, 0, &spans);
    }
    changes_.clear();
    for (int i = 0; i < 10; ++i) {
        const auto k = static_cast<std::size_t>(i);
        TraceChange change;
        // Without a valid frame nothing from before is on screen, so previous is null; draw
        // selects the direct traces written now, and drawn keeps paintSeries from writing them
        // again.
        change.previous = frameValid_ ? &shownSpans_[k] : nullptr;
        change.next = &frameSpans_.spans[k];
        change.draw = frameSpans_.direct[k] && i < firstPainted;
        change.pixel = directPixel(chart.series[k]);
        frameSpans_.drawn[k] = change.draw;
        changes_.push_back(change);
    }

    auto* target = reinterpret_cast<std::uint32_t*>(frame_.bits());
    const bool whole = !frameValid_;
    if (frameValid_) {
        restoreRects();
    } else {
        // Both images come from frameImage at the same size, so one copy of the whole buffer
        // replaces the frame.
        std::memcpy(target, staticLayer_.constBits(), static_cast<std::size_t>(staticLayer_.sizeInBytes()));
        frameValid_ = true;
    }
    // The old and new spans of each direct trace are handed over together, so pixels that stay
    // covered need not be put back first.
    redrawTraces(target, stride, staticPlot_, changes_);
    // The rectangles just restored become previousRects_ for the change report, and dirty_ starts
    // empty to collect what the drawing below touches, which the next frame will restore.
    previousRects_.swap(dirty_.rects);
    dirty_.clear();

    QPainter painter(&frame_);
    // Direct series already written are skipped through frameSpans_.drawn; the others are filled
    // from their spans or painted in series order.
    paintDynamic(painter, chart, dynamic.texts, &frame_, &dirty_, &frameSpans_);
    painter.end();
    // A frame copied whole reports all of it as changed.
    changed_ = whole ? frame_.rect() : changedSince(dynamic);
    // After the swap shownSpans_ holds this frame's spans, and frameSpans_ keeps the old vectors
    // to be cleared and refilled next time.
    for (std::size_t k = 0; k < 10; ++k)
        shownSpans_[k].swap(frameSpans_.spans[k]);
    dynamicKey_ = std::move(dynamic);
    return frame_;
}

QRect ChartRenderer::changedSince(const DynamicKey& dynamic) const
{
    // The traces of both frames.
    PixelRect traces{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                     std::numeric_limits<int>::min()};
    // shownSpans_ still holds the previous frame here, so the box covers where direct traces were
    // and where they are now.
    for (std::size_t k = 0; k < 10; ++k)
        for (const auto* spans : {&shownSpans_[k], &frameSpans_.spans[k]})
            for (const ColumnSpan& span : *spans) {
                traces.left = std::min(traces.left, span.x);
                traces.right = std::max(traces.right, span.x);
                traces.top = std::min(traces.top, span.top);
                traces.bottom = std::max(traces.bottom, span.bottom);
            }
    QRect changed;
    if (traces.left <= traces.right)
        changed = QRect(QPoint(traces.left, traces.top), QPoint(traces.right, traces.bottom));
    // The overlays were put back and drawn again.  Drawn the same where they
    // were, they changed only where the traces under them did; otherwise
    // both their old and their new places changed.
    bool overlaysSame = previousRects_ == dirty_.rects && sameTexts(dynamic.texts, dynamicKey_.texts);
    // A series not drawn directly whose look or data changed counts as an overlay change, as it is
    // painted with QPainter and tracked only through dirty rectangles.
    for (std::size_t k = 0; k < 10 && overlaysSame; ++k)
        overlaysSame = frameSpans_.direct[k] || dynamic.series[k] == dynamicKey_.series[k];
    if (!overlaysSame) {
        for (const QRect& rect : previousRects_)
            changed |= rect;
        for (const QRect& rect : dirty_.rects)
            changed |= rect;
    }
    return changed.intersected(frame_.rect());
}

// Copies each rectangle recorded last frame back from the static layer, row by row, after clipping
// it to the frame; one offset indexes both images because they share size and stride.
void ChartRenderer::restoreRects()
{
    auto* target = reinterpret_cast<std::uint32_t*>(frame_.bits());
    const auto* source = reinterpret_cast<const std::uint32_t*>(staticLayer_.constBits());
    const std::ptrdiff_t stride = frame_.bytesPerLine() / 4;
    const QRect whole = frame_.rect();
    for (const QRect& dirty : dirty_.rects) {
        const QRect r = dirty.intersected(whole);
        if (r.isEmpty())
            continue;
        const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const std::ptrdiff_t k = static_cast<std::ptrdiff_t>(y) * stride + r.left();
            std::memcpy(target + k, source + k, bytes);
        }
    }
}

void ChartRenderer::paintStatic(QPainter& painter, const ChartModel& chart, const QSize& size, bool background)
{
    // Without a background the target's existing pixels stay under the grids, and the grid colour
    // is then not blended over the background.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (background)
        painter.fillRect(QRect(QPoint(0, 0), size), chartQColor(chart.backColor & 0x00FFFFFFu));
    paintGrids(painter, chart, background);
    paintAxes(painter, chart);
}

void ChartRenderer::paintDynamic(QPainter& painter, const ChartModel& chart, const std::vector<ChartText>& texts,
                                 QImage* direct, Dirty* dirty, const FrameSpans* frameSpans)
{
    // Series are clipped to the plot; the clip is dropped again before the texts, so they may lie
    // outside it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.save();
    painter.setClipRect(plotRect(chart), Qt::IntersectClip);
    for (int i = 0; i < 10; ++i)
        paintSeries(painter, chart, i, direct, dirty, frameSpans);
    painter.restore();
    paintTexts(painter, texts, dirty);
}

bool ChartRenderer::drawsDirectly(const ChartModel& chart, int index)
{
    // Only solid, fully opaque, one-pixel line series whose reduced trace is dense qualify, since
    // their pixels are exactly one stroke per column; asking may reduce the trace.
    const ChartSeries& s = chart.series[static_cast<std::size_t>(index)];
    if (!s.active || s.points.empty() || (s.kind != SeriesKind::FastLine && s.kind != SeriesKind::Line))
        return false;
    if (s.penWidth > 1 || s.transparency != 0 || s.dashed)
        return false;
    return trace(chart, index).reduced.dense();
}

void ChartRenderer::paintGrids(QPainter& painter, const ChartModel& chart, bool overBackground)
{
    // Grid lines lie on the background only, so a transparent grid colour is
    // laid over the background once; this keeps them one-pixel opaque fills.
    const PixelRect& r = chart.chartRect;
    // Only the colour channels of the background are used, so the background is always opaque.
    const QColor back = chartQColor(chart.backColor & 0x00FFFFFFu);
    for (int ai = 0; ai < 8; ++ai) {
        const AxisId a = static_cast<AxisId>(ai);
        const ChartAxis& axis = chart.axes[a];
        if (!axis.gridVisible || !axisShown(chart, a))
            continue;
        QColor color = chartQColor(axis.gridColor);
        if (overBackground)
            color = blendOver(color, back);
        for (const AxisLabel& l : axis.labels) {
            if (!inRange(axis, l.value))
                continue;
            // A horizontal axis gives vertical grid lines at x = p, a vertical one horizontal
            // lines at y = p, each spanning the plot inclusive of its far edge.
            const int p = static_cast<int>(std::lround(chart.calcPosValue(a, l.value)));
            if (isHorizontalAxis(a))
                painter.fillRect(QRect(p, r.top, 1, r.height() + 1), color);
            else
                painter.fillRect(QRect(r.left, p, r.width() + 1, 1), color);
        }
    }
}

// For each shown axis the labels are drawn first, while the axis line and one tick per label are
// collected and then stroked in a single drawLines call in the axis line colour.
void ChartRenderer::paintAxes(QPainter& painter, const ChartModel& chart)
{
    const PixelRect& r = chart.chartRect;
    painter.setFont(chartQFont(chart.labelFont));
    const QFontMetrics fm = painter.fontMetrics();
    const int lineHeight = fm.height();
    const int ascent = fm.ascent();

    std::vector<QLineF> ticks;
    for (int ai = 0; ai < 8; ++ai) {
        const AxisId a = static_cast<AxisId>(ai);
        const ChartAxis& axis = chart.axes[a];
        if (!axisShown(chart, a))
            continue;
        const bool horizontal = isHorizontalAxis(a);
        const bool leftSide = a == AxisLeft || a == AxisLeftSub;
        const bool above = a == AxisTop || a == AxisTopSub;
        const double pos = axis.posAxis;

        ticks.clear();
        // The first entry is the axis line itself at posAxis, across the whole plot.
        if (horizontal)
            ticks.emplace_back(r.left, pos, r.right, pos);
        else
            ticks.emplace_back(pos, r.top, pos, r.bottom);

        painter.setPen(chartQColor(axis.labelColor));
        for (const AxisLabel& l : axis.labels) {
            if (!inRange(axis, l.value))
                continue;
            const double p = std::round(chart.calcPosValue(a, l.value));
            const std::vector<std::string> lines = labelLines(l.text);
            const int n = static_cast<int>(lines.size());
            if (horizontal) {
                // Ticks point away from the plot: up for axes above it, down otherwise,
                // kTickLength long.
                ticks.emplace_back(p, pos, p, above ? pos - kTickLength : pos + kTickLength);
                // Labels above the axis end at posLabels, so a two-line label starts two line
                // heights higher; below the axis they start at it.
                double top = above ? axis.posLabels - n * lineHeight : axis.posLabels;
                for (const std::string& line : lines) {
                    const QString text = qs(line);
                    const double w = fm.horizontalAdvance(text);
                    painter.drawText(QPointF(p - w / 2, top + ascent), text);
                    top += lineHeight;
                }
            } else {
                ticks.emplace_back(pos, p, leftSide ? pos - kTickLength : pos + kTickLength, p);
                // A label on a vertical axis is centred on its tick: three lines with a line
                // height of 12 start 18 pixels above it.
                double top = p - n * lineHeight / 2.0;
                for (const std::string& line : lines) {
                    const QString text = qs(line);
                    // On a left-hand axis each line ends at posLabels; on a right-hand one it
                    // starts there.
                    const double x = leftSide ? axis.posLabels - fm.horizontalAdvance(text) : axis.posLabels;
                    painter.drawText(QPointF(x, top + ascent), text);
                    top += lineHeight;
                }
            }
        }
        painter.setPen(linePen(chartQColor(axis.lineColor)));
        painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));
    }
}

ChartRenderer::TraceCache& ChartRenderer::trace(const ChartModel& chart, int index)
{
    // The reduced trace is reused while the series object, its data version, both axes' ranges and
    // the plot rectangle are unchanged, all compared exactly; anything else reduces it again.
    const ChartSeries& s = chart.series[static_cast<std::size_t>(index)];
    const ChartAxis& xa = chart.axes[s.horizontalAxis];
    const ChartAxis& ya = chart.axes[s.verticalAxis];
    TraceCache& c = traces_[static_cast<std::size_t>(index)];
    const PixelRect& r = chart.chartRect;
    const bool hit = c.series == &s && c.version == s.version && c.xMin == xa.minimum && c.xMax == xa.maximum &&
                     c.yMin == ya.minimum && c.yMax == ya.maximum && c.rect.left == r.left &&
                     c.rect.right == r.right && c.rect.top == r.top && c.rect.bottom == r.bottom;
    if (hit)
        return c;

    ++reductions_;
    reduceTrace(s.points, horizontalMap(chart, s.horizontalAxis), verticalMap(chart, s.verticalAxis), r.left,
                r.right, c.reduced);
    // The QPolygonF runs were built from the previous reduction, so they are rebuilt when next
    // needed.
    c.runsReady = false;
    c.series = &s;
    c.version = s.version;
    c.xMin = xa.minimum;
    c.xMax = xa.maximum;
    c.yMin = ya.minimum;
    c.yMax = ya.maximum;
    c.rect = r;
    return c;
}

namespace {

bool drawAxisAligned(QImage& image, const ChartModel& chart, const std::vector<QPolygonF>& runs, const QColor& color,
                     int penWidth, bool dashed, ChartRenderer::Dirty* dirty)
{
    // Every segment is checked before any pixel is written, so a slanted trace falls back to
    // QPainter with nothing half drawn.
    for (const QPolygonF& run : runs)
        for (qsizetype i = 1; i < run.size(); ++i)
            if (std::round(run[i].x()) != std::round(run[i - 1].x()) && std::round(run[i].y()) != std::round(run[i - 1].y()))
                return false;

    const PixelRect& r = chart.chartRect;
    const PixelRect clip{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, image.width() - 1),
                         std::min(r.bottom, image.height() - 1)};
    auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    // blendRect is given a premultiplied colour to match the frame's format.
    const std::uint32_t pixel = qPremultiply(color.rgba());
    const int w = std::max(1, penWidth);
    // With w = 3, before = 1 and the line covers rows y - 1..y + 1; with w = 2, before = 0 and it
    // covers y..y + 1.
    const int before = (w - 1) / 2; // pixels left of (above) the line's centre
    // A dash pattern of four pen widths on, two off, as a dashed pen draws.
    const int on = dashed ? 4 * w : 0;
    // One period is a dash of 4w pixels followed by a gap of 2w pixels.
    const int period = 6 * w;
    auto piece = [&](PixelRect rect) {
        // The recorded rectangle is not clipped here; restoreRects clips it to the frame before
        // copying.
        blendRect(bits, stride, clip, rect, pixel);
        if (dirty)
            dirty->rects.push_back(QRect(QPoint(rect.left, rect.top), QPoint(rect.right, rect.bottom)));
    };
    for (const QPolygonF& run : runs) {
        for (qsizetype i = 0; i < run.size(); ++i) {
            // Coordinates are clamped before rounding so far-off points cannot overflow the int
            // conversion.
            const int x0 = static_cast<int>(std::lround(std::clamp(run[i].x(), -1e6, 1e6)));
            const int y0 = static_cast<int>(std::lround(std::clamp(run[i].y(), -1e6, 1e6)));
            const int x1 = i + 1 < run.size() ? static_cast<int>(std::lround(std::clamp(run[i + 1].x(), -1e6, 1e6))) : x0;
            const int y1 = i + 1 < run.size() ? static_cast<int>(std::lround(std::clamp(run[i + 1].y(), -1e6, 1e6))) : y0;
            // Segments run from point i to i + 1, so the last point only ends the one before it; a
            // single-point run still draws one piece at its point, w wide and one pixel long.
            if (i + 1 == run.size() && run.size() > 1)
                break;
            const bool vertical = x0 == x1;
            const int from = vertical ? std::min(y0, y1) : std::min(x0, x1);
            const int to = vertical ? std::max(y0, y1) : std::max(x0, x1);
            // Only the part inside the plot is worth walking.
            const int lo = std::max(from, vertical ? clip.top : clip.left);
            const int hi = std::min(to, vertical ? clip.bottom : clip.right);
            // The phase is counted from the segment's start, so each segment begins with a full
            // dash: with w = 1, a segment from 0 to 10 fills 0..3 and 6..9.
            for (int a = lo; a <= hi;) {
                int b = hi;
                if (on > 0) {
                    const int phase = (a - from) % period;
                    if (phase >= on) {
                        a += period - phase;
                        continue;
                    }
                    b = std::min(hi, a + (on - phase) - 1);
                }
                if (vertical)
                    piece({x0 - before, a, x0 - before + w - 1, b});
                else
                    piece({a, y0 - before, b, y0 - before + w - 1});
                a = b + 1;
            }
        }
    }
    return true;
}

} // namespace

void ChartRenderer::paintSeries(QPainter& painter, const ChartModel& chart, int index, QImage* direct, Dirty* dirty,
                                const FrameSpans* frameSpans)
{
    const ChartSeries& s = chart.series[static_cast<std::size_t>(index)];
    if (!s.active || s.points.empty())
        return;
    const QColor color = chartQColor(s.color, s.transparency);
    const QRect plot = plotRect(chart);
    // Marks a painted area for the next frame's restore, with room for the pen.
    auto touched = [&](const QRectF& area, int margin) {
        if (dirty)
            dirty->rects.push_back(area.toAlignedRect().adjusted(-margin, -margin, margin, margin).intersected(plot));
    };

    switch (s.kind) {
    case SeriesKind::FastLine:
    case SeriesKind::Line: {
        const std::uint32_t pixel = directPixel(s);
        // In renderFrame a direct series was either written with the restore or is filled now from
        // the spans collected up front, with no rasterising here.
        if (frameSpans && frameSpans->direct[static_cast<std::size_t>(index)]) {
            if (frameSpans->drawn[static_cast<std::size_t>(index)])
                break;
            fillSpans(reinterpret_cast<std::uint32_t*>(direct->bits()), direct->bytesPerLine() / 4,
                      frameSpans->spans[static_cast<std::size_t>(index)], pixel);
            break;
        }
        TraceCache& t = trace(chart, index);
        // In paint, a direct series is rasterised column by column from the reduced trace straight
        // into the image.
        if (direct && drawsDirectly(chart, index)) {
            const PixelRect& r = chart.chartRect;
            const PixelRect clip{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, direct->width() - 1),
                                 std::min(r.bottom, direct->height() - 1)};
            if (clip.right < clip.left || clip.bottom < clip.top)
                break;
            auto* bits = reinterpret_cast<std::uint32_t*>(direct->bits());
            const std::ptrdiff_t stride = direct->bytesPerLine() / 4;
            for (const auto& columns : t.reduced.columns)
                rasterColumns(bits, stride, clip, columns, pixel);
            break;
        }
        // Runs are converted from the reduced trace once per reduction and then reused by every
        // frame.
        if (!t.runsReady) {
            const auto polylines = polylinesOf(t.reduced);
            t.runs.resize(polylines.size());
            for (std::size_t i = 0; i < polylines.size(); ++i) {
                QPolygonF& poly = t.runs[i];
                poly.resize(static_cast<qsizetype>(polylines[i].size()));
                for (std::size_t k = 0; k < polylines[i].size(); ++k)
                    poly[static_cast<qsizetype>(k)] = QPointF(polylines[i][k].x, polylines[i][k].y);
            }
            t.runsReady = true;
        }
        // On an image, traces made only of horizontal and vertical segments are filled as
        // rectangles, which record their own dirty rectangles.
        if (direct && drawAxisAligned(*direct, chart, t.runs, color, s.penWidth, s.dashed, dirty))
            break;
        QPen pen = linePen(color, s.penWidth);
        if (s.dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        for (const QPolygonF& run : t.runs) {
            // A single-point run would draw nothing as a polyline, so it becomes a point.
            if (run.size() == 1)
                painter.drawPoint(run.front());
            else
                painter.drawPolyline(run);
            touched(run.boundingRect(), s.penWidth + 1);
        }
        break;
    }
    case SeriesKind::Point: {
        const AxisMap xm = horizontalMap(chart, s.horizontalAxis);
        const AxisMap ym = verticalMap(chart, s.verticalAxis);
        const double half = std::max(1, s.pointSize) / 2.0;
        for (const ChartPoint& p : s.points) {
            // Null and non-finite points are skipped, never connected or marked.
            if (p.null || !std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            const QPointF c(xm(p.x), ym(p.y));
            if (s.pointStyle == PointStyle::Diamond) {
                const QPointF diamond[4] = {{c.x(), c.y() - half}, {c.x() + half, c.y()},
                                            {c.x(), c.y() + half}, {c.x() - half, c.y()}};
                painter.setPen(linePen(chartQColor(s.outlineColor, s.transparency)));
                painter.setBrush(color);
                painter.drawPolygon(diamond, 4);
                painter.setBrush(Qt::NoBrush);
            } else {
                const int size = std::max(1, s.pointSize);
                // The square's top-left is floor(c - (size - 1) / 2): a size of 3 at x = 10.4
                // starts at floor(9.4) = 9 and covers 9..11.
                painter.fillRect(QRectF(std::floor(c.x() - (size - 1) / 2.0), std::floor(c.y() - (size - 1) / 2.0),
                                        size, size),
                                 color);
            }
            touched(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half), 2);
        }
        // The mark belongs to the first point and is skipped when that point is null.
        if (s.marksVisible && !s.markText.empty() && !s.points.front().null) {
            // The mark stands above its point, kept inside the plot.
            painter.setFont(chartQFont(chart.labelFont));
            const QFontMetrics fm = painter.fontMetrics();
            const std::vector<std::string> lines = labelLines(s.markText);
            const QPointF anchor(xm(s.points.front().x), ym(s.points.front().y));
            double width = 0;
            for (const std::string& line : lines)
                width = std::max<double>(width, fm.horizontalAdvance(qs(line)));
            const PixelRect& r = chart.chartRect;
            const double height = static_cast<double>(lines.size()) * fm.height();
            // Clamped into the plot both ways; the upper bound never falls below the left or top
            // edge, so a mark wider than the plot starts at its left edge.
            const double left = std::clamp(anchor.x() - width / 2, static_cast<double>(r.left),
                                           std::max<double>(r.left, r.right - width));
            // The mark's bottom sits 4 pixels above the point unless clamping moves it.
            double top = std::clamp(anchor.y() - 4 - height, static_cast<double>(r.top),
                                    std::max<double>(r.top, r.bottom - height));
            touched(QRectF(left, top, width, height), 2);
            painter.setPen(chartQColor(s.markColor));
            for (const std::string& line : lines) {
                painter.drawText(QPointF(left, top + fm.ascent()), qs(line));
                top += fm.height();
            }
        }
        break;
    }
    case SeriesKind::Shape: {
        // Only the first two points are used, as opposite corners of a filled rectangle in any
        // order.
        if (s.points.size() < 2)
            break;
        const AxisMap xm = horizontalMap(chart, s.horizontalAxis);
        const AxisMap ym = verticalMap(chart, s.verticalAxis);
        const ChartPoint& a = s.points[0];
        const ChartPoint& b = s.points[1];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
            break;
        const QRectF rect = QRectF(QPointF(xm(a.x), ym(a.y)), QPointF(xm(b.x), ym(b.y))).normalized();
        painter.setPen(linePen(color, s.penWidth));
        painter.setBrush(color);
        painter.drawRect(rect);
        painter.setBrush(Qt::NoBrush);
        touched(rect, s.penWidth + 1);
        break;
    }
    }
}

void ChartRenderer::paintTexts(QPainter& painter, const std::vector<ChartText>& texts, Dirty* dirty)
{
    for (const ChartText& t : texts) {
        if (!t.visible || t.text.empty())
            continue;
        painter.setFont(chartQFont(t.font));
        painter.setPen(chartQColor(t.color));
        const QFontMetrics fm = painter.fontMetrics();
        const std::vector<std::string> lines = labelLines(t.text);
        int width = 0;
        for (const std::string& line : lines)
            width = std::max(width, fm.horizontalAdvance(qs(line)));
        const int height = static_cast<int>(lines.size()) * fm.height();
        // A rotated text is drawn as one line turned a quarter turn anticlockwise, reading upward
        // from (t.x, t.y); its dirty box spans width pixels above t.y and one line height to the
        // right.
        if (t.rotated) {
            painter.save();
            painter.translate(t.x + fm.ascent(), t.y);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), qs(t.text));
            painter.restore();
            if (dirty)
                dirty->rects.push_back(QRect(t.x, t.y - width, fm.height(), width).adjusted(-3, -3, 3, 3));
        } else {
            double top = t.y;
            for (const std::string& line : lines) {
                painter.drawText(QPointF(t.x, top + fm.ascent()), qs(line));
                top += fm.height();
            }
            // Both dirty boxes are padded by 3 pixels on every side.
            if (dirty)
                dirty->rects.push_back(QRect(t.x, t.y, width, height).adjusted(-3, -3, 3, 3));
        }
    }
}

} // namespace orv
