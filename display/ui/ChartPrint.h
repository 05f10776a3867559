// The chart on paper: one landscape page, filled without keeping the screen's
// proportions, with margins of 3 % on each side.
#pragma once

#include "display/ChartModel.h"
#include "display/ui/ChartRenderer.h"

#include <QRectF>

class QPainter;
class QPagedPaintDevice;

namespace orv {

inline constexpr int kPrintLogicalWidth = 1400; // the page is laid out as a chart this wide
inline constexpr double kPrintMarginPercent = 3.0;

// Lays a copy of the chart out for the target's proportions and paints it into
// `target` (painter coordinates).  The chart itself is not touched.
void renderChart(QPainter& painter, const ChartModel& chart, const QRectF& target,
                 const RenderOptions& options = {});

// Prints one landscape page on a printer or PDF writer; false when the device
// cannot be painted on.
bool printChart(const ChartModel& chart, QPagedPaintDevice& device, const RenderOptions& options = {});

} // namespace orv
