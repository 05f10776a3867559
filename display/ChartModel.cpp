/*
 * Builds the default chart and converts between axis values and pixels of chartRect. The
 * constructor sets the kind, axis and style of each series, the ranges and visibility of all eight
 * axes, and the cylinder-one label, then applies the black theme last so whatever the theme sets
 * overrides these defaults. The conversions are linear in the axis minimum and maximum. Label
 * widths come from textMeasure, line by line, with a grouped number form for values that have no
 * label item. Zooming keeps a stack of the previous ranges of the bottom axis and its sub axis.
 */
#include "display/ChartModel.h"

#include "display/ChartTheme.h"

#include <algorithm>
#include <cstdio>

namespace orv {

ChartModel::ChartModel()
{
    // The trace series of channels A..D, each on its channel's axis.
    const AxisId channelAxis[4] = {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub};
    // Channel A is drawn against the left axis, B the right, C the left sub axis and D the right
    // sub axis.
    for (int c = 0; c < 4; ++c) {
        ChartSeries& s = series[c];
        s.kind = SeriesKind::FastLine;
        s.verticalAxis = channelAxis[c];
    }

    ChartSeries& cursor = series[SeriesCursorPoint];
    cursor.kind = SeriesKind::Point;
    cursor.pointStyle = PointStyle::Diamond;
    cursor.pointSize = 6;
    cursor.color = 0x00FFFF;        // yellow
    cursor.outlineColor = 0xFF0000; // blue

    ChartSeries& anchor = series[SeriesReadoutAnchor];
    anchor.kind = SeriesKind::Point;
    anchor.pointSize = 1;
    anchor.marksVisible = true;

    ChartSeries& distributor = series[SeriesDistributor];
    distributor.kind = SeriesKind::Line;
    distributor.color = 0x008080; // olive
    distributor.penWidth = 2;

    ChartSeries& triggerTime = series[SeriesTriggerTime];
    triggerTime.kind = SeriesKind::Line;
    triggerTime.color = 0xC0C0C0; // silver
    triggerTime.dashed = true;
    triggerTime.penWidth = 3;
    triggerTime.transparency = 69;

    ChartSeries& zoomArea = series[SeriesZoomArea];
    zoomArea.kind = SeriesKind::Shape;
    zoomArea.color = 0xF0CAA6; // light blue
    zoomArea.penWidth = 3;
    zoomArea.transparency = 39;

    ChartSeries& triggerLevel = series[SeriesTriggerLevel];
    triggerLevel.kind = SeriesKind::Line;
    triggerLevel.color = 0x0080FF; // orange
    triggerLevel.dashed = true;
    triggerLevel.penWidth = 3;
    triggerLevel.transparency = 59;

    // Channel axes 0..2560; the left axis carries the horizontal grid.
    for (AxisId a : {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub}) {
        axes[a].minimum = 0;
        axes[a].maximum = 2560;
        axes[a].visible = false;
    }
    axes[AxisLeft].gridVisible = true;
    // The time axis is hidden until the first connection; its grid is the
    // vertical grid.  The ruler axes draw their marks as grid lines.
    for (AxisId a : {AxisBottom, AxisBottomSub}) {
        axes[a].minimum = 0;
        axes[a].maximum = 100;
        axes[a].visible = false;
        axes[a].gridVisible = true;
    }
    for (AxisId a : {AxisTop, AxisTopSub}) {
        axes[a].minimum = -180;
        axes[a].maximum = 900;
        axes[a].visible = false;
        axes[a].gridVisible = true;
    }

    cylinderLabel.visible = false;
    cylinderLabel.text = "?";
    cylinderLabel.font = FontSpec{"Tahoma", 32, true};

    applyChartTheme(*this, BlackThemeDefault());
}

// Vertical values map upwards from chartRect.bottom. On a 0..2560 axis with bottom 560 and height
// 550, the value 1280 gives 560 - 1280*550/2560 = 285. A zero span returns the left or bottom edge
// instead of dividing by zero.
double ChartModel::calcPosValue(AxisId axis, double value) const
{
    const ChartAxis& a = axes[axis];
    const double span = a.maximum - a.minimum;
    if (isHorizontalAxis(axis)) {
        if (span == 0)
            return chartRect.left;
        return chartRect.left + (value - a.minimum) * chartRect.width() / span;
    }
    if (span == 0)
        return chartRect.bottom;
    return chartRect.bottom - (value - a.minimum) * chartRect.height() / span;
}

// This is the inverse of calcPosValue. On a 0..100 horizontal axis with left 40 and width 900,
// pixel 490 gives 0 + 450*100/900 = 50. A zero-sized plot returns the minimum.
double ChartModel::calcPosPoint(AxisId axis, double pixel) const
{
    const ChartAxis& a = axes[axis];
    const double span = a.maximum - a.minimum;
    if (isHorizontalAxis(axis)) {
        if (chartRect.width() == 0)
            return a.minimum;
        return a.minimum + (pixel - chartRect.left) * span / chartRect.width();
    }
    if (chartRect.height() == 0)
        return a.minimum;
    return a.minimum + (chartRect.bottom - pixel) * span / chartRect.height();
}

namespace {

// The axis' own number form for a value without a label item: up to three
// decimals, thousands grouped ("1,280").
std::string plainNumber(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    std::string s(buf);
    // Trimming only runs when there is a dot, so the zeros of the whole part stay: "1000.000"
    // becomes "1000".
    if (auto dot = s.find('.'); dot != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    const std::size_t start = (s[0] == '-') ? 1 : 0;
    std::size_t end = s.find('.');
    if (end == std::string::npos)
        end = s.size();
    // Commas are inserted from right to left so the earlier positions stay valid. The sign is
    // skipped, so "-123" gets no comma and 1280.5 becomes "1,280.5".
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(end) - 3; i > static_cast<std::ptrdiff_t>(start); i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

} // namespace

std::vector<std::string> labelLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A "\r" is dropped only when a "\n" follows; a lone "\r" stays in the line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // The last line is always pushed. Empty text gives one empty line, a trailing newline gives a
    // trailing empty line, and "a\r\nb" gives {"a", "b"}.
    lines.push_back(std::move(current));
    return lines;
}

int ChartModel::textWidth(const std::string& text, const FontSpec& font) const
{
    if (!textMeasure)
        return 0;
    int widest = 0;
    for (const std::string& line : labelLines(text))
        widest = std::max(widest, textMeasure->width(line, font));
    return widest;
}

int ChartModel::textHeight(const FontSpec& font) const
{
    return textMeasure ? textMeasure->height(font) : 0;
}

int ChartModel::LabelWidth(AxisId axis, double value) const
{
    // The first label item within 1e-9 of the value wins.
    for (const AxisLabel& l : axes[axis].labels)
        if (std::fabs(l.value - value) < 1e-9)
            return textWidth(l.text, labelFont);
    return textWidth(plainNumber(value), labelFont);
}

int ChartModel::MaxLabelsWidth(AxisId axis) const
{
    int widest = 0;
    for (const AxisLabel& l : axes[axis].labels)
        widest = std::max(widest, textWidth(l.text, labelFont));
    return widest;
}

void ChartModel::zoomRect(const PixelRect& rect)
{
    // An empty or inverted rectangle leaves the range and the history unchanged.
    if (rect.right - rect.left < 1)
        return;
    ChartAxis& bottom = axes[AxisBottom];
    ChartAxis& sub = axes[AxisBottomSub];
    // Both ranges are pushed before anything changes, and lo and hi are read through the old
    // bottom range, so the sub axis takes the bottom axis' values rather than its own.
    zoomHistory.push_back({bottom.minimum, bottom.maximum, sub.minimum, sub.maximum});
    const double lo = calcPosPoint(AxisBottom, rect.left);
    const double hi = calcPosPoint(AxisBottom, rect.right);
    bottom.minimum = sub.minimum = lo;
    bottom.maximum = sub.maximum = hi;
    // The range is already set when onZoom runs, and the repaint request comes after the handler.
    touchLayout();
    if (onZoom)
        onZoom();
    changed();
}

bool ChartModel::undoZoom()
{
    if (zoomHistory.empty())
        return false;
    const ZoomStep step = zoomHistory.back();
    zoomHistory.pop_back();
    ChartAxis& bottom = axes[AxisBottom];
    ChartAxis& sub = axes[AxisBottomSub];
    // The sub axis gets back its own earlier range, which may differ from the bottom axis' range.
    bottom.minimum = step.minimum;
    bottom.maximum = step.maximum;
    sub.minimum = step.subMinimum;
    sub.maximum = step.subMaximum;
    touchLayout();
    if (onUndoZoom)
        onUndoZoom();
    changed();
    return true;
}

} // namespace orv
