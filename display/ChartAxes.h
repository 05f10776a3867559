// The axis labelling of the chart: SetAxis and the operations around it (points
// per channel, ClearChartValues, the channel axis titles, the cylinder-one
// indicator, the grid limits of a resize).
//
// The window logic owns one ChartAxes, built from AxisInputs that point at the
// live configuration, the display state and the range values of the connected
// family, and calls SetAxis(DataLen, GridDensity) whenever something that
// changes the axes changes.
#pragma once

#include "display/ChartModel.h"
#include "display/DisplayState.h"
#include "link/ScopeRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

struct AxisInputs {
    ChartModel* chart = nullptr;
    const TScope* scope = nullptr;          // the live configuration Scope
    DisplayState* display = nullptr;        // shifts, Bi, invert pairs, DC offsets, grids
    const std::array<double, 7>* AChannelDividersAll = nullptr; // full scale by range index
    // Relabelling of the ruler axes, run at the end of SetAxis; may be empty.
    std::function<void()> SetAxisSubTop;
    std::function<void(int TimeValue, int DataLenValue)> SetAxisSubBottom;
};

// Step 1: points per channel for a DataLen (0 = derive from the configuration).
int PointsPerChannel(const TScope& scope, int DataLen);
// The span of the time axis in us for N points (N itself in CONTINUOUS mode).
int AxisTimeSpan(const TScope& scope, int N);

// What ClearChartValues leaves to the trigger logic: it must set SendPT.
struct ClearChartResult {
    bool SendPT = true;
};

struct GridDensities {
    std::uint8_t XGrid = 10;
    double YGrid = 10.0;
    bool operator==(const GridDensities&) const = default;
};
// The grid limits that a resize of the window applies.
GridDensities FormResizeGridLimits(GridDensities grids, std::uint8_t ScopeMode, int windowWidth,
                                   int windowHeight);

class ChartAxes {
public:
    explicit ChartAxes(AxisInputs inputs);
    ~ChartAxes();
    ChartAxes(const ChartAxes&) = delete;
    ChartAxes& operator=(const ChartAxes&) = delete;

    AxisInputs& inputs() { return in_; }

    // Rebuilds every label, the distributor separators, the trigger-time and
    // trigger-level lines, then relabels the rulers.  Does nothing when the
    // derived N <= 1 or GridDensity is 0.
    void SetAxis(int DataLen, std::uint8_t GridDensity);

    // Resets rulers, shifts and axis scaling to the start state.
    ClearChartResult ClearChartValues();

    // The horizontal grid positions of the last SetAxis (channel A's labels,
    // at most 21).
    const std::vector<double>& horizontalGridPositions() const { return gridPositions_; }

    // The rotated channel axis titles for the layout of `chart` (the chart
    // itself, or a copy laid out for a printed page) and the current shifts.
    std::vector<ChartText> ChannelAxisTitles(const ChartModel& chart, const TextMeasure& measure) const;
    // Makes the chart draw the titles after every repaint (chart->afterDraw);
    // the hook is removed again when this object goes away.
    void installAxisTitles();

    // Full scale of channel c (0..3) by its range index.
    double channelRange(int c) const;

private:
    void timeLabels(int N, std::uint8_t G);
    void valueLabels();
    void triggerLevelLine();
    std::string unit(int c) const;

    AxisInputs in_;
    std::vector<double> gridPositions_;
    bool titlesInstalled_ = false;
};

// Step 10: the cylinder-one indicator.  The text is "1" while the instrument
// reports the synchronisation of cylinder one (SynchStatus = 1), else "?".
void setCylinderOneStatus(ChartModel& chart, int SynchStatus);
// Places the indicator by the current layout (left axis position + half the
// width of "WWW", bottom axis position - twice the height of "W", chart font).
void placeCylinderOneIndicator(ChartModel& chart);

} // namespace orv
