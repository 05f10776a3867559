// The window logic's side of the chart: laying out the axes, the start state
// of the chart, relayout on resize, and where a value is drawn.
#include "acquisition/ScopeForm.h"

#include "display/ValueMapping.h"

namespace orv {

double ScopeForm::chartY(int k, double v) const
{
    return valueToPosition(v, rangeOf(k), disp.ch[static_cast<std::size_t>(k - 1)]);
}

void ScopeForm::SetAxis(int dataLen, int gridDensity)
{
    axes.SetAxis(dataLen, static_cast<std::uint8_t>(std::clamp(gridDensity, 0, 255)));
}

void ScopeForm::ClearChartValues()
{
    link.SendPT = axes.ClearChartValues().SendPT;
}

void ScopeForm::showCylinderIndicator(bool on)
{
    if (on)
        placeCylinderOneIndicator(chart);
    chart.cylinderLabel.visible = on;
    chart.cylinderLabel.color = chart.channelColor[0];
    chart.touchLayout();
    chart.changed();
}

void ScopeForm::FormResize()
{
    if (ZoomCountValue > 1)
        ZoomCountValue = 1;
    const GridDensities grids =
        FormResizeGridLimits({disp.XGrid, disp.YGrid}, Scope.ScopeMode, windowWidth, windowHeight);
    disp.XGrid = grids.XGrid;
    disp.YGrid = grids.YGrid;
    SetAxis(0, disp.XGrid);
    if (Scope.ScopeMode == DISTRIBUTOR_CONVENTIONAL)
        showCylinderIndicator(true);
}

} // namespace orv
