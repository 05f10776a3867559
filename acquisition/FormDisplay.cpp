// The window logic's side of the chart: laying out the axes, the start state
// of the chart, relayout on resize, and where a value is drawn.
#include "acquisition/ScopeForm.h"

#include "display/ValueMapping.h"
#include "link/ScopeTables.h"

namespace orv {

double ScopeForm::chartY(int k, double v) const
{
    return valueToPosition(v, rangeOf(k), disp.ch[static_cast<std::size_t>(k - 1)]);
}

void ScopeForm::SetAxis(int dataLen, int gridDensity)
{
    // Points per channel: the roll screen in the uninterrupted mode, else the
    // record's samples per channel.
    int n = dataLen;
    if (Scope.ScopeMode == CONTINUOUS) {
        const int step = std::clamp(Scope.TPS.TPSIndex, 0, 17);
        n = KUTimePerSampleR[static_cast<std::size_t>(step)] * (step + 1);
    } else if (dataLen == 0 && Scope.BufferSize > 0) {
        n = Scope.BufferSize / GetActiveChannels(Scope.ActiveChannels);
    }
    if (n <= 1 || gridDensity == 0)
        return;
    chart.axes[AxisBottom].maximum = n - 1;
    chart.axes[AxisBottomSub].maximum = n - 1;
    chart.touchLayout();
}

void ScopeForm::ClearChartValues()
{
    disp.PhaseRuler = false;
    disp.TimeRuler = false;
    for (auto& c : disp.ch)
        c.shift = TYShift{};
    disp.XShiftSubBottom1 = TYShift{};
    disp.XShiftSubBottom2 = TYShift{};
    disp.XShiftBottom.YShiftCalc = 0;
    disp.XShiftBottom.YStart = static_cast<int>(chart.calcPosValue(AxisBottom, 0));
    link.SendPT = true;
    chart.series[SeriesA].boundToAllAxes = true;
    for (AxisId a : {AxisLeft, AxisRight, AxisLeftSub, AxisRightSub}) {
        chart.axes[a].minimum = 0;
        chart.axes[a].maximum = 2560;
    }
    for (AxisId a : {AxisTop, AxisTopSub}) {
        chart.axes[a].minimum = -180;
        chart.axes[a].maximum = 900;
    }
    chart.touchLayout();
}

void ScopeForm::FormResize()
{
    if (ZoomCountValue > 1)
        ZoomCountValue = 1;
    if (disp.XGrid < 10 && windowWidth < 1024)
        disp.XGrid = 10;
    if (isDistributorMode(Scope.ScopeMode)) {
        if (disp.XGrid < 25)
            disp.XGrid = 25;
        if (windowWidth < 1600 && disp.XGrid < 50)
            disp.XGrid = 50;
    }
    if (disp.YGrid < 10 && windowHeight < 800)
        disp.YGrid = 10;
    SetAxis(0, disp.XGrid);
    if (Scope.ScopeMode == DISTRIBUTOR_CONVENTIONAL && Starting)
        controls.setVisible("Label2", true);
}

} // namespace orv
