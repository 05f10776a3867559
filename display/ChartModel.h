// The chart as data: ten series, eight axes (each with custom label items and
// manual scaling), the plot rectangle and value<->pixel conversions.  The Qt
// ChartWidget paints this model and feeds back its plot rectangle; the core
// reads and writes only the model.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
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

enum class SeriesKind : std::uint8_t { FastLine, Point, Line, Shape };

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
};

struct AxisLabel {
    std::string text;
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
};

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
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
    struct ZoomStep { double minimum, maximum; };
    std::vector<ZoomStep> zoomHistory;

    std::uint64_t layoutVersion = 0; // bumped by anything that changes axes or labels
    void touchLayout() { ++layoutVersion; }
};

} // namespace orv
