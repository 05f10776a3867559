/*
 * Paints a chart onto any painter target by laying out a private copy at a fixed logical width and
 * scaling it to the target rectangle. Printing uses the same path for a single landscape page with
 * percentage margins. The copy gets its own font measurer and no change callback, so laying it out
 * and painting it leave the caller's chart as it was.
 */
#include "display/ui/ChartPrint.h"

#include "display/ChartLayout.h"
#include "display/ui/ChartFontMeasure.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace orv {

void renderChart(QPainter& painter, const ChartModel& chart, const QRectF& target, const RenderOptions& options)
{
    if (target.width() <= 0 || target.height() <= 0)
        return;
    ChartModel copy = chart;
    ChartFontMeasure measure;
    copy.textMeasure = &measure;
    copy.onChanged = nullptr;

    const int logicalWidth = kPrintLogicalWidth;
    // The logical height keeps the target's aspect ratio at 1400 logical pixels wide: a 700 x 350
    // target gives 700, and it never drops below 1.
    const int logicalHeight = std::max(1, static_cast<int>(std::lround(logicalWidth * target.height() / target.width())));
    layoutChart(copy, logicalWidth, logicalHeight);

    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / logicalWidth, target.height() / logicalHeight);
    painter.setClipRect(QRect(0, 0, logicalWidth, logicalHeight));
    ChartRenderer renderer;
    renderer.paint(painter, copy, QSize(logicalWidth, logicalHeight), measure, options);
    painter.restore();
}

bool printChart(const ChartModel& chart, QPagedPaintDevice& device, const RenderOptions& options)
{
    device.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRectF page(0, 0, device.width(), device.height());
    // Margins are a percentage of each page dimension, so on a 1000 x 700 device they are 30 and
    // 21 device units.
    const double mx = page.width() * kPrintMarginPercent / 100.0;
    const double my = page.height() * kPrintMarginPercent / 100.0;
    renderChart(painter, chart, page.adjusted(mx, my, -mx, -my), options);
    return painter.end();
}

} // namespace orv
