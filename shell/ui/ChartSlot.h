// The chart in the middle of the window: the display's chart widget when it is
// part of the build, otherwise a blank graticule in its place.
#pragma once

class QWidget;

namespace orv {
class ChartModel;
}

namespace orv::ui {

QWidget* createChartView(ChartModel* model, QWidget* parent);

} // namespace orv::ui
