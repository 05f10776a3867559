// The chart as data: ten series, eight axes (each with custom label items and
// manual scaling), the plot rectangle and value<->pixel conversions.  The Qt
// ChartWidget paints this model and feeds back its plot rectangle; the core
// reads and writes only the model.
//
// Change protocol: series changes bump the series' version (through clear, add,
// addNull); anything that changes axes, labels, colours or texts calls
// touchLayout().  Whoever changes the model calls changed() once it is done, so
// the view schedules one repaint (coalesced to at most one per frame).
#pragma once

#include "platform/TextMeasure.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace orv {

// Series numbers (Series1..Series10 of the behaviour are 0..9 here).
enum SeriesId : int {
    SeriesA = 0, SeriesB = 1, SeriesC = 2, SeriesD = 3,
    SeriesCursorPoint = 4,   // Series5
    SeriesReadoutAnchor = 5, // Series6
    SeriesDistributor = 6,   // Series7: quarter separators / trigger lines of the distributor modes
    SeriesTriggerTime = 7,   // Series8
    SeriesZoomArea = 8,      // Series9
    SeriesTriggerLevel = 9,  // Series10
};

enum AxisId : int {
    AxisLeft = 0, AxisRight = 1, AxisLeftSub = 2, AxisRightSub = 3,
    AxisBottom = 4, AxisBottomSub = 5, AxisTop = 6, AxisTopSub = 7,
};

inline bool isHorizontalAxis(AxisId a) { return a >= AxisBottom; }

enum class SeriesKind : std::uint8_t { FastLine, Point, Line, Shape };
enum class PointStyle : std::uint8_t { Dot, Diamond };

struct ChartPoint {
    double x = 0;
    double y = 0;
    bool null = false; // a gap: the line is not drawn to or from this point
};

struct ChartSeries {
    SeriesKind kind = SeriesKind::FastLine;
    bool active = true;
    std::uint32_t color = 0xFFFFFF; // platform colour: red in the low byte
    int transparency = 0;           // percent
    int penWidth = 1;
    bool dashed = false;
    AxisId verticalAxis = AxisLeft;
    AxisId horizontalAxis = AxisBottom;
    bool boundToAllAxes = false;    // Series1 after a reset: both vertical and both horizontal axes
    std::vector<ChartPoint> points;
    std::string markText;           // the mark of the first point (cursor readout)

    void clear() { points.clear(); ++version; }
    void add(double x, double y) { points.push_back({x, y, false}); ++version; }
    void addNull(double x = 0, double y = 0) { points.push_back({x, y, true}); ++version; }
    std::size_t count() const { return points.size(); }
    double yValue(std::size_t i) const { return points[i].y; }
    std::uint64_t version = 0;      // bumped on every change of the points

    // Point series: the shape drawn at each point and whether the mark text of
    // the first point is drawn (transparent, without frame, in markColor).
    PointStyle pointStyle = PointStyle::Dot;
    int pointSize = 1;                  // pixels across
    std::uint32_t outlineColor = 0;
    bool marksVisible = false;
    std::uint32_t markColor = 0xFFFFFF;
    // Shape series: the rectangle spans its first two points, filled with the
    // series colour.
    void touch() { ++version; }         // after editing points directly
};

struct AxisLabel {
    std::string text;  // UTF-8; "\r\n" or "\n" starts a new line
    double value = 0;
};

struct ChartAxis {
    bool visible = false;
    double minimum = 0;
    double maximum = 2560;
    bool gridVisible = false;
    std::uint32_t gridColor = 0x808080;
    std::uint32_t labelColor = 0xFFFFFF;
    std::vector<AxisLabel> labels; // custom label items; the grid lines sit at them
    void clearLabels() { labels.clear(); }
    void addLabel(double value, std::string text) { labels.push_back({std::move(text), value}); }

    // Colour of the axis line and its ticks.  A colour's top byte is its
    // transparency (0 opaque, 0xFF invisible), as with the grid colour.
    std::uint32_t lineColor = 0xFFFFFF;
    bool automatic = false; // manual scaling is the only mode the chart uses

    // Placement, written by the view on every layout: the pixel of the axis line
    // (x for vertical axes, y for horizontal ones), the pixel where the labels
    // start (their right edge for left-hand axes, left edge for right-hand ones,
    // their top for axes below the plot, their bottom for axes above it) and the
    // width of the widest current label.
    int posAxis = 0;
    int posLabels = 0;
    int maxLabelWidth = 0;
};

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// A text drawn on the chart after the series (axis titles, the cylinder-one
// indicator, ruler marks).  Plain texts: (x, y) is the top left of the text.
// Rotated texts read upwards: their box spans x .. x + text height and
// y - text width .. y, the top of the letters facing left.
struct ChartText {
    std::string text;
    int x = 0;
    int y = 0;
    std::uint32_t color = 0xFFFFFF;
    FontSpec font;
    bool rotated = false;
    bool visible = true;
};

class ChartModel {
public:
    ChartModel();

    std::array<ChartSeries, 10> series;
    std::array<ChartAxis, 8> axes;
    std::uint32_t backColor = 0x000000;

    // The plot rectangle in widget pixels, set by the view on every layout.
    PixelRect chartRect{40, 10, 940, 560};

    // Value <-> pixel on an axis (vertical axes map upwards).
    double calcPosValue(AxisId axis, double value) const;
    double calcPosPoint(AxisId axis, double pixel) const;

    // Zoom history: each entry is the bottom axis range before a zoom.
    struct ZoomStep {
        double minimum, maximum;
        double subMinimum = 0, subMaximum = 0; // the bottom sub-axis, which follows
    };
    std::vector<ZoomStep> zoomHistory;

    std::uint64_t layoutVersion = 0; // bumped by anything that changes axes or labels
    void touchLayout() { ++layoutVersion; }

    // --- fonts, texts and metrics --------------------------------------------
    FontSpec labelFont{"Tahoma", 11, false};
    FontSpec titleFont{"Tahoma", 16, false}; // channel axis titles (12 pt)
    std::array<std::uint32_t, 4> channelColor{0xFEF154, 0x2814FF, 0x00FF00, 0x66B3FF};
    // Title of each channel axis; the zero-handle hover puts "←|→" here.
    std::array<std::string, 4> channelTitle{"Ch.A", "Ch.B", "Ch.C", "Ch.D"};
    ChartText cylinderLabel;           // Label2, the cylinder-one indicator
    std::vector<ChartText> extraTexts; // further texts drawn after the series
    // Computes texts that depend on the layout or on live state (the channel
    // axis titles); called after every repaint.
    std::function<std::vector<ChartText>(const ChartModel&, const TextMeasure&)> afterDraw;

    // Metrics of the axis font, supplied by the view (none: every width is 0).
    const TextMeasure* textMeasure = nullptr;
    // Pixel width of the label that the axis shows for `value`: its label item
    // at that value when it has one, else the value in the axis' plain number
    // form.  Multi-line labels count their widest line.
    int LabelWidth(AxisId axis, double value) const;
    // Pixel width of the widest current label of the axis.
    int MaxLabelsWidth(AxisId axis) const;
    int textWidth(const std::string& text, const FontSpec& font) const;
    int textHeight(const FontSpec& font) const;

    // --- change notification --------------------------------------------------
    std::function<void()> onChanged; // the view schedules a repaint
    void changed() const
    {
        if (onChanged)
            onChanged();
    }

    // --- zoom -----------------------------------------------------------------
    // Narrows the horizontal axes to the pixel columns rect.left .. rect.right
    // (the vertical extent is ignored: the vertical axes never zoom), pushing
    // the previous range; then the zoom event.  A rectangle narrower than one
    // pixel is ignored.
    void zoomRect(const PixelRect& rect);
    // Restores the range before the last zoom and fires the undo event; false
    // when there is nothing to undo.
    bool undoZoom();
    bool zoomed() const { return !zoomHistory.empty(); }
    std::function<void()> onZoom;
    std::function<void()> onUndoZoom;
};

// Splits a label into its lines ("\r\n" or "\n").
std::vector<std::string> labelLines(const std::string& text);

} // namespace orv
