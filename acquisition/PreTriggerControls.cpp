// The pre-trigger half of TriggerControls: the step buttons, the transmission
// with its limits, the handle and the pre-trigger text.
#include "acquisition/ScopeForm.h"
#include "acquisition/TimebaseRules.h"
#include "acquisition/TimebaseTimerHold.h"
#include "acquisition/TriggerControls.h"
#include "display/AxisText.h"
#include "link/ScopeTables.h"

#include <algorithm>
#include <cmath>

namespace orv {

void TriggerControls::movePreTriggerHandle()
{
    TYShift& h = f.disp.XShiftBottom;
    h.YShiftCalc = f.chart.calcPosPoint(AxisBottom, h.YStart) - f.Scope.Trigger.PreTrigger;
}

void TriggerControls::TrigMinusClick()
{
    if (f.TrigerCritical || f.Scope.Trigger.PreTrigger == 0)
        return;
    preTriggerStep(-1);
}

void TriggerControls::TrigPlusClick()
{
    if (f.TrigerCritical)
        return;
    preTriggerStep(+1); // the upper limit is applied by SendPreTriger
}

void TriggerControls::preTriggerStep(int direction)
{
    // One sample on records shorter than 100 µs, else ten.
    const int step = f.Scope.TPS.TimePerSample < 100 ? 1 : 10;
    f.Scope.Trigger.PreTrigger += direction * step;
    movePreTriggerHandle();
    SendPreTriger();
    msdelay(f.loop, 10);
    f.history.PrepareAndDrawWaveForm(5);
}

void TriggerControls::SendPreTriger()
{
    f.requests.clear(Request::PreTrigerCritical);
    if (f.link.Critical) {
        f.requests.raise(Request::PreTrigerCritical);
        return;
    }
    TimerHold keepAlive(f.Timer6.get());
    f.TrigerCritical = true;
    TScope& s = f.Scope;
    f.disp.Ch1MaxData = s.BufferSize;
    if (f.disp.Ch1MaxData < 2) {
        f.TrigerCritical = false;
        return;
    }
    f.disp.Ch1MaxData = samplesPerChannel(s.BufferSize, s.ActiveChannels);
    const int n = f.disp.Ch1MaxData;

    const std::int32_t limited = clampPreTrigger(s.Trigger.PreTrigger, n);
    if (limited != s.Trigger.PreTrigger) {
        s.Trigger.PreTrigger = limited;
        movePreTriggerHandle();
    }

    if (!f.DemoMode) {
        std::int32_t sent = s.Trigger.PreTrigger; // the echoed value is not taken over
        std::uint8_t errorType = 0;
        if (!(f.link.SetPreTriger(sent, errorType) && errorType == 0)) {
            f.TrigerCritical = false;
            return;
        }
    }
    f.PreTriggerProc = n < 2 ? 0.0 : static_cast<double>(s.Trigger.PreTrigger) / (n - 1);
    if ((f.Starting || f.ZoomCountValue <= 1) && (f.DemoMode || !f.history.WaveOpened))
        f.SetAxis(n, f.disp.XGrid);
    updatePreTriggerText();
    f.TrigerCritical = false;
}

void TriggerControls::updatePreTriggerText()
{
    int k = f.disp.Ch1MaxData - 1;
    if (k <= 0)
        k = 1;
    const TTPS& tps = f.Scope.TPS;
    const std::int64_t span =
        static_cast<std::int64_t>(CTimePerSampleR[static_cast<std::size_t>(std::clamp(tps.TPSIndex, 0, 17))]) *
        tps.DoubleBuffer;
    // The trigger point's time from the left edge (or from the first time
    // cursor), in units of 0.1 µs.
    const double m = f.chart.axes[AxisBottom].minimum - f.disp.XShiftSubBottom1.total();
    const double v = 10.0 * static_cast<double>(span) * (m - f.Scope.Trigger.PreTrigger) / k;
    f.controls.setCaption("PreTriggerText", GetXValue(static_cast<int>(span), preTriggerDigits(span), std::fabs(v)));
}

} // namespace orv
