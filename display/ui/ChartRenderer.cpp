#include "display/ui/ChartRenderer.h"

#include "display/ChartLayout.h"
#include "display/ui/ChartFontMeasure.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

namespace orv {

QColor toQColor(std::uint32_t color)
{
    const int alpha = 255 - static_cast<int>(color >> 24);
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF), alpha);
}

QColor toQColor(std::uint32_t color, int transparencyPercent)
{
    QColor c = toQColor(color & 0x00FFFFFFu);
    const int t = std::clamp(transparencyPercent, 0, 100);
    c.setAlpha((100 - t) * 255 / 100);
    return c;
}

namespace {

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

bool inRange(const ChartAxis& a, double v)
{
    const double lo = std::min(a.minimum, a.maximum);
    const double hi = std::max(a.minimum, a.maximum);
    const double eps = (hi - lo) * 1e-9;
    return v >= lo - eps && v <= hi + eps;
}

QRect plotRect(const ChartModel& chart)
{
    const PixelRect& r = chart.chartRect;
    return QRect(r.left, r.top, r.width() + 1, r.height() + 1);
}

bool bottomSubShown(const ChartModel& chart)
{
    return chart.axes[AxisBottomSub].visible && chart.axes[AxisBottom].visible;
}

bool axisShown(const ChartModel& chart, AxisId a)
{
    return a == AxisBottomSub ? bottomSubShown(chart) : chart.axes[a].visible;
}

QPen linePen(const QColor& color, int width = 1)
{
    QPen pen(color);
    pen.setWidth(width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

void ChartRenderer::clearCache()
{
    traces_ = {};
}

void ChartRenderer::paint(QPainter& painter, const ChartModel& chart, const QSize& size, const TextMeasure& measure,
                          const RenderOptions& options)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (options.drawBackground)
        painter.fillRect(QRect(QPoint(0, 0), size), toQColor(chart.backColor & 0x00FFFFFFu));

    paintGrids(painter, chart);
    paintAxes(painter, chart);

    painter.save();
    painter.setClipRect(plotRect(chart));
    for (int i = 0; i < 10; ++i)
        paintSeries(painter, chart, i);
    painter.restore();

    paintTexts(painter, chart, measure);
    painter.restore();
}

void ChartRenderer::paintGrids(QPainter& painter, const ChartModel& chart)
{
    const PixelRect& r = chart.chartRect;
    std::vector<QLineF> lines;
    for (int ai = 0; ai < 8; ++ai) {
        const AxisId a = static_cast<AxisId>(ai);
        const ChartAxis& axis = chart.axes[a];
        if (!axis.gridVisible || !axisShown(chart, a))
            continue;
        lines.clear();
        for (const AxisLabel& l : axis.labels) {
            if (!inRange(axis, l.value))
                continue;
            const double p = std::round(chart.calcPosValue(a, l.value));
            if (isHorizontalAxis(a))
                lines.emplace_back(p, r.top, p, r.bottom);
            else
                lines.emplace_back(r.left, p, r.right, p);
        }
        painter.setPen(linePen(toQColor(axis.gridColor)));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
}

void ChartRenderer::paintAxes(QPainter& painter, const ChartModel& chart)
{
    const PixelRect& r = chart.chartRect;
    const QFont font = toQFont(chart.labelFont);
    painter.setFont(font);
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
        if (horizontal)
            ticks.emplace_back(r.left, pos, r.right, pos);
        else
            ticks.emplace_back(pos, r.top, pos, r.bottom);

        painter.setPen(toQColor(axis.labelColor));
        for (const AxisLabel& l : axis.labels) {
            if (!inRange(axis, l.value))
                continue;
            const double p = std::round(chart.calcPosValue(a, l.value));
            const std::vector<std::string> lines = labelLines(l.text);
            const int n = static_cast<int>(lines.size());
            if (horizontal) {
                ticks.emplace_back(p, pos, p, above ? pos - kTickLength : pos + kTickLength);
                double top = above ? axis.posLabels - n * lineHeight : axis.posLabels;
                for (const std::string& line : lines) {
                    const QString text = qs(line);
                    const double w = fm.horizontalAdvance(text);
                    painter.drawText(QPointF(p - w / 2, top + ascent), text);
                    top += lineHeight;
                }
            } else {
                ticks.emplace_back(pos, p, leftSide ? pos - kTickLength : pos + kTickLength, p);
                double top = p - n * lineHeight / 2.0;
                for (const std::string& line : lines) {
                    const QString text = qs(line);
                    const double x = leftSide ? axis.posLabels - fm.horizontalAdvance(text) : axis.posLabels;
                    painter.drawText(QPointF(x, top + ascent), text);
                    top += lineHeight;
                }
            }
        }
        painter.setPen(linePen(toQColor(axis.lineColor)));
        painter.drawLines(ticks.data(), static_cast<int>(ticks.size()));
    }
}

const std::vector<QPolygonF>& ChartRenderer::tracePolylines(const ChartModel& chart, int index)
{
    const ChartSeries& s = chart.series[static_cast<std::size_t>(index)];
    const ChartAxis& xa = chart.axes[s.horizontalAxis];
    const ChartAxis& ya = chart.axes[s.verticalAxis];
    TraceCache& c = traces_[static_cast<std::size_t>(index)];
    const PixelRect& r = chart.chartRect;
    const bool hit = c.series == &s && c.version == s.version && c.xMin == xa.minimum && c.xMax == xa.maximum &&
                     c.yMin == ya.minimum && c.yMax == ya.maximum && c.rect.left == r.left &&
                     c.rect.right == r.right && c.rect.top == r.top && c.rect.bottom == r.bottom;
    if (hit)
        return c.runs;

    ++reductions_;
    reduceTrace(s.points, horizontalMap(chart, s.horizontalAxis), verticalMap(chart, s.verticalAxis), r.left,
                r.right, scratch_);
    c.runs.resize(scratch_.runs.size());
    for (std::size_t i = 0; i < scratch_.runs.size(); ++i) {
        const auto& run = scratch_.runs[i];
        QPolygonF& poly = c.runs[i];
        poly.resize(static_cast<qsizetype>(run.size()));
        for (std::size_t k = 0; k < run.size(); ++k)
            poly[static_cast<qsizetype>(k)] = QPointF(run[k].x, run[k].y);
    }
    c.series = &s;
    c.version = s.version;
    c.xMin = xa.minimum;
    c.xMax = xa.maximum;
    c.yMin = ya.minimum;
    c.yMax = ya.maximum;
    c.rect = r;
    return c.runs;
}

void ChartRenderer::paintSeries(QPainter& painter, const ChartModel& chart, int index)
{
    const ChartSeries& s = chart.series[static_cast<std::size_t>(index)];
    if (!s.active || s.points.empty())
        return;
    const QColor color = toQColor(s.color, s.transparency);

    switch (s.kind) {
    case SeriesKind::FastLine:
    case SeriesKind::Line: {
        QPen pen = linePen(color, s.penWidth);
        if (s.dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        for (const QPolygonF& run : tracePolylines(chart, index)) {
            if (run.size() == 1)
                painter.drawPoint(run.front());
            else
                painter.drawPolyline(run);
        }
        break;
    }
    case SeriesKind::Point: {
        const AxisMap xm = horizontalMap(chart, s.horizontalAxis);
        const AxisMap ym = verticalMap(chart, s.verticalAxis);
        const double half = std::max(1, s.pointSize) / 2.0;
        for (const ChartPoint& p : s.points) {
            if (p.null || !std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            const QPointF c(xm(p.x), ym(p.y));
            if (s.pointStyle == PointStyle::Diamond) {
                const QPointF diamond[4] = {{c.x(), c.y() - half}, {c.x() + half, c.y()},
                                            {c.x(), c.y() + half}, {c.x() - half, c.y()}};
                painter.setPen(linePen(toQColor(s.outlineColor, s.transparency)));
                painter.setBrush(color);
                painter.drawPolygon(diamond, 4);
                painter.setBrush(Qt::NoBrush);
            } else {
                const int size = std::max(1, s.pointSize);
                painter.fillRect(QRectF(std::floor(c.x() - (size - 1) / 2.0), std::floor(c.y() - (size - 1) / 2.0),
                                        size, size),
                                 color);
            }
        }
        if (s.marksVisible && !s.markText.empty() && !s.points.front().null) {
            // The mark stands above its point, kept inside the plot.
            painter.save();
            painter.setClipping(false);
            painter.setFont(toQFont(chart.labelFont));
            const QFontMetrics fm = painter.fontMetrics();
            const std::vector<std::string> lines = labelLines(s.markText);
            const QPointF anchor(xm(s.points.front().x), ym(s.points.front().y));
            double width = 0;
            for (const std::string& line : lines)
                width = std::max<double>(width, fm.horizontalAdvance(qs(line)));
            const PixelRect& r = chart.chartRect;
            double left = std::clamp(anchor.x() - width / 2, static_cast<double>(r.left),
                                     std::max<double>(r.left, r.right - width));
            double top = std::max<double>(r.top, anchor.y() - 4 - static_cast<double>(lines.size()) * fm.height());
            painter.setPen(toQColor(s.markColor));
            for (const std::string& line : lines) {
                painter.drawText(QPointF(left, top + fm.ascent()), qs(line));
                top += fm.height();
            }
            painter.restore();
        }
        break;
    }
    case SeriesKind::Shape: {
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
        break;
    }
    }
}

void ChartRenderer::paintTexts(QPainter& painter, const ChartModel& chart, const TextMeasure& measure)
{
    std::vector<ChartText> texts;
    if (chart.afterDraw)
        texts = chart.afterDraw(chart, measure);
    texts.insert(texts.end(), chart.extraTexts.begin(), chart.extraTexts.end());
    if (chart.cylinderLabel.visible)
        texts.push_back(chart.cylinderLabel);

    for (const ChartText& t : texts) {
        if (!t.visible || t.text.empty())
            continue;
        painter.setFont(toQFont(t.font));
        painter.setPen(toQColor(t.color));
        const QFontMetrics fm = painter.fontMetrics();
        if (t.rotated) {
            painter.save();
            painter.translate(t.x + fm.ascent(), t.y);
            painter.rotate(-90);
            painter.drawText(QPointF(0, 0), qs(t.text));
            painter.restore();
        } else {
            double top = t.y;
            for (const std::string& line : labelLines(t.text)) {
                painter.drawText(QPointF(t.x, top + fm.ascent()), qs(line));
                top += fm.height();
            }
        }
    }
}

} // namespace orv
