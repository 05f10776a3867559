/*
 * Handles the timebase, speed and double-buffer controls and pushes the resulting timebase to the
 * instrument. A step click picks the next time step and shows its text, then runs TPSChange at
 * once or, during a start, raises TPSChangeCritical for the loops to service. TPSChange derives
 * buffer size, interval and time limit, sends them outside demo mode, and recomputes record length
 * and trigger point. It then disables the channel box until the 200 ms Timer9 re-enables it and
 * replays any change that arrived meanwhile. SetScope installs a whole configuration and runs the
 * parts its mode number selects.
 */
#include "acquisition/TimebaseControls.h"

#include "acquisition/ScopeForm.h"
#include "acquisition/TimebaseRules.h"
#include "acquisition/TimebaseTimerHold.h"
#include "link/AnsiText.h"
#include "link/ScopeTables.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kMediumGrey = 0x808080;

// Clamps a step index to rows 0..17 of the step tables, so an out-of-range TPSIndex reads the
// first or last row.
std::size_t stepRow(int step) { return static_cast<std::size_t>(std::clamp(step, 0, 17)); }
} // namespace

std::uint32_t defaultChannelColor(int k)
{
    switch (k) {
    case 2: return 0x2814FF;
    case 3: return 0x00FF00;
    case 4: return 0x66B3FF;
    default: return 0xFEF154;
    }
}

// Registers the actions of TPSChangeCritical, Active_ChanlesChangeCritical and DividersCritical on
// the form's request flags, which the form declares before its parts.
TimebaseControls::TimebaseControls(ScopeForm& form) : f(form) { registerRequests(); }

void TimebaseControls::registerRequests()
{
    f.requests.setAction(Request::TPSChangeCritical, [this] { TPSChange(); });
    f.requests.setAction(Request::Active_ChanlesChangeCritical, [this] { SetActive(); });
    f.requests.setAction(Request::DividersCritical, [this] { SetChDiv(); });
}

// ---- the timebase change ----------------------------------------------------

std::array<int, 5> TimebaseControls::timebaseSignature() const
{
    // The five values that decide what TPSChange sends; comparing them with lastApplied_ tells a
    // real change from a repeat while the channel box rests.
    const TScope& s = f.Scope;
    return {s.ScopeMode, s.TPS.TPSIndex, s.TPS.Fast ? 1 : 0, s.TPS.DoubleBuffer, s.ActiveChannels};
}

void TimebaseControls::TPSChange()
{
    // Clearing first and re-raising while the link is in a transaction keeps the request pending
    // for a later service pass instead of sending mid-transaction.
    f.requests.clear(Request::TPSChangeCritical);
    if (f.link.Critical) {
        f.requests.raise(Request::TPSChangeCritical);
        return;
    }
    // TPSChangeGo stays set for the whole change, so a re-entered call returns at once.
    if (f.TPSChangeGo)
        return;
    if (!(f.ScopeConnected && !f.history.WaveOpened))
        return;
    if (!f.controls.enabled("ChannelBox") && !f.AutomotiveMode) {
        // The channel box rests after the previous change: the new settings
        // go out when it comes back (Timer9Timer), so that what the controls
        // show is what the instrument does.  A repeat of the change just
        // made is not worth another rest of the box.
        tpsChangeWaiting_ = timebaseSignature() != lastApplied_;
        return;
    }
    tpsChangeWaiting_ = false;
    lastApplied_ = timebaseSignature();

    f.TPSChangeGo = true;
    f.controls.setEnabled("ChannelBox", false);
    TimerHold keepAlive(f.Timer6.get());
    TScope& s = f.Scope;
    const int n = GetActiveChannels(s.ActiveChannels);
    if (onResetExtremes)
        onResetExtremes();
    if (onResetPhaseRuler)
        onResetPhaseRuler();

    const std::size_t step = stepRow(s.TPS.TPSIndex);
    const bool zoomed = f.ZoomCountValue > 1;
    const TimebaseChoice choice =
        chooseTimebase(s.ScopeMode, f.sevenRange(), s.TPS.Fast, n, s.TPS.DoubleBuffer == 2, static_cast<int>(step));
    // The buffer size is taken from the chosen row whether or not the instrument accepts it.
    s.BufferSize = choice.bufferSize;
    if (s.ScopeMode == CONTINUOUS) {
        if (!zoomed && !f.history.WaveOpened) {
            // A step the uninterrupted mode does not offer has no roll screen;
            // the scope-mode switch maps the step before it gets here.
            if (KUTimePerSampleR[step] != 999) {
                // Example: if step row 5 holds KUTimePerSampleR[5] = 20, the roll screen is 20 × 6
                // = 120 points, the new bottom-axis maximum.
                f.Meas1Max = KUTimePerSampleR[step] * (static_cast<int>(step) + 1);
                f.chart.axes[AxisBottom].maximum = f.Meas1Max;
                f.chart.touchLayout();
            }
            f.clearTraces();
        }
        // The roll position restarts at 0 even when zoomed or with a stored waveform open, where
        // traces and axis are left alone.
        f.CurrentValue = 0;
    }

    bool intervalAccepted = true;
    if (!f.DemoMode) {
        std::uint8_t errorType = 0;
        f.link.SetBufferSize(s.BufferSize, errorType); // a refused size is ignored
        std::int32_t interval = choice.interval;
        errorType = 0;
        // The interval counts as accepted only when the call returns true and reports error type
        // 0; in demo mode it always counts as accepted.
        intervalAccepted = f.link.SetTimePerSample(interval, errorType) && errorType == 0;
    }
    if (intervalAccepted) {
        // Time limit = row value × 2 × DoubleBuffer, so a row value of 50 with DoubleBuffer 2
        // gives 200. The limit and the step texts are applied only after an accepted interval.
        std::int32_t limit = CTimePerSampleR[step] * 2 * s.TPS.DoubleBuffer;
        if (!f.DemoMode) {
            std::uint8_t errorType = 0;
            f.link.SetTimeLimit(limit, errorType); // a refused limit is ignored
        }
        const std::string text = s.ScopeMode == CONTINUOUS ? CUTimePerSampleR[step] : CTimePerSample[step];
        f.controls.setCaption("TPSText", text);
        setText(s.TPS.TPSText, text);
        SetTimeTypeText();
    }

    const int oldLen = f.disp.Ch1MaxData;
    f.disp.Ch1MaxData = samplesPerChannel(s.BufferSize, s.ActiveChannels);
    if (onRecordLengthChanged)
        onRecordLengthChanged(oldLen, f.disp.Ch1MaxData);

    // The trigger point keeps its place in the record.
    const bool relayout = !zoomed && !f.history.WaveOpened;
    if (f.PreTriggerProc != 0) {
        // PreTriggerProc is the pre-trigger as a fraction of the record: 0.25 with a new length of
        // 1000 samples gives PreTrigger 250, truncated toward zero.
        s.Trigger.PreTrigger = static_cast<std::int32_t>(std::trunc(f.PreTriggerProc * f.disp.Ch1MaxData));
        f.trigger.movePreTriggerHandle();
        if (relayout) {
            // With SendPT set, the pre-trigger goes to the instrument, deferred as
            // PreTrigerCritical during a start; otherwise only the axes are laid out again.
            if (f.link.SendPT) {
                if (f.Starting)
                    f.requests.raise(Request::PreTrigerCritical);
                else
                    f.trigger.SendPreTriger();
            } else {
                f.SetAxis(0, f.disp.XGrid);
            }
        }
    } else if (relayout) {
        f.SetAxis(0, f.disp.XGrid);
    }

    f.SIZValue = std::min(s.BufferSize, 1400);
    if (!f.history.WaveOpened)
        f.OldScope = f.Scope;
    f.TPSFlag = true;
    keepAlive.restore();
    f.TPSChangeGo = false;
    // Timer9 re-enables the channel box after 200 ms; a TPSChange before then only records in
    // tpsChangeWaiting_ whether it differs.
    f.Timer9->setEnabled(true);
}

// ---- time steps --------------------------------------------------------------

bool TimebaseControls::timeMinusAllowed() const
{
    // Steps are refused while SetChDCritical is set or when the step rules offer no neighbouring
    // step.
    return !f.SetChDCritical && timeMinusStep(f.Scope.ScopeMode, f.sevenRange(), f.Scope.TPS.TPSIndex).has_value();
}

bool TimebaseControls::timePlusAllowed() const
{
    // Without step texts the last step is taken as 17, the last table row.
    const int last = f.TPStr.empty() ? 17 : static_cast<int>(f.TPStr.size()) - 1;
    return !f.SetChDCritical && timePlusStep(f.Scope.ScopeMode, f.Scope.TPS.TPSIndex, last).has_value();
}

void TimebaseControls::TimeMinus() { stepTime(-1); }
void TimebaseControls::TimePlus() { stepTime(+1); }

void TimebaseControls::stepTime(int direction)
{
    if (f.SetChDCritical)
        return;
    TTPS& tps = f.Scope.TPS;
    const int last = f.TPStr.empty() ? 17 : static_cast<int>(f.TPStr.size()) - 1;
    const std::optional<TimeStep> next = direction < 0
                                             ? timeMinusStep(f.Scope.ScopeMode, f.sevenRange(), tps.TPSIndex)
                                             : timePlusStep(f.Scope.ScopeMode, tps.TPSIndex, last);
    if (!next)
        return;
    f.TPSInc = next->inc;
    tps.TPSIndex = next->index;
    const std::size_t step = stepRow(next->index);
    // The record length of the step actually chosen (after the skips).
    tps.TimePerSample = CTimePerSampleR[step];
    std::string text;
    if (f.Scope.ScopeMode == CONTINUOUS)
        text = CUTimePerSampleR[step];
    else
        text = step < f.TPStr.size() ? f.TPStr[step] : std::string(CTimePerSample[step]);
    applyStepText(text);
    // During a start the change waits for a service pass instead of being sent at once.
    if (f.Starting)
        f.requests.raise(Request::TPSChangeCritical);
    else
        TPSChange();
}

void TimebaseControls::applyStepText(const std::string& text)
{
    f.controls.setCaption("TPSText", text);
    setText(f.Scope.TPS.TPSText, text); // cut to the record's 64 characters
}

// ---- speed and record length ------------------------------------------------

void TimebaseControls::showSpeedPictures()
{
    const bool fast = f.Scope.TPS.Fast;
    f.controls.setPicture("ImageFast", fast ? 1 : 0);
    f.controls.setPicture("ImageSlow", fast ? 3 : 4);
}

void TimebaseControls::PanelFastClick()
{
    if (f.Scope.TPS.Fast)
        return;
    f.Scope.TPS.Fast = true;
    showSpeedPictures();
    // Stopped, only the flag changes: the next timebase change takes the tables.
    if (f.Starting)
        f.requests.raise(Request::TPSChangeCritical);
}

void TimebaseControls::PanelSlowClick()
{
    if (!f.Scope.TPS.Fast)
        return;
    f.Scope.TPS.Fast = false;
    showSpeedPictures();
    if (f.Starting)
        f.requests.raise(Request::TPSChangeCritical);
}

void TimebaseControls::SetTimeDB(bool on)
{
    ControlState& label = f.controls["TimeDB"];
    label.hasFontColor = true;
    // DoubleBuffer becomes 2 only when requested outside demo mode; otherwise it is 1 and the
    // label turns grey.
    if (on && !f.DemoMode) {
        f.Scope.TPS.DoubleBuffer = 2;
        label.fontColor = kBlack;
    } else {
        f.Scope.TPS.DoubleBuffer = 1;
        label.fontColor = kMediumGrey;
    }
    // With a stored waveform open only the setting changes; TimeDBClick redraws that waveform
    // instead.
    if (!f.history.WaveOpened) {
        if (f.Starting)
            f.requests.raise(Request::TPSChangeCritical);
        else
            TPSChange();
    }
}

void TimebaseControls::TimeDBClick()
{
    // Double buffering toggles only in the universal scope mode; TPSFlagDB marks the toggle.
    if (f.Scope.ScopeMode != UNIVERSAL_SCOPE)
        return;
    SetTimeDB(f.Scope.TPS.DoubleBuffer != 2);
    f.TPSFlagDB = true;
    if (f.history.WaveOpened)
        f.history.PrepareAndDrawWaveForm(5);
}

void TimebaseControls::SetTimeTypeText()
{
    const std::uint8_t mode = f.Scope.ScopeMode;
    std::string text;
    if (mode == UNIVERSAL_SCOPE)
        text = f.texts.lblLabScope;
    else if (isDistributorMode(mode))
        text = f.texts.lblIgnition;
    else if (mode == CONTINUOUS)
        text = f.texts.lblUninterrupted;
    f.controls.setCaption("TimeTypeText", text);
}

// ---- a complete configuration ---------------------------------------------

void TimebaseControls::SetScope(const TScope& config, int mode)
{
    TimerHold keepAlive(f.Timer6.get());
    if (!f.history.WaveOpened)
        f.OldScope = f.Scope;
    f.Scope = config;
    if (f.Scope.MoreData.AutomotiveMode == 99)
        f.AutomotiveMode = false;
    SetChDivParam(f.Scope);

    // A configuration with AutomotiveMode 99 or AutomotiveComboIndex -1 counts as no preset.
    const bool preset = f.Scope.MoreData.AutomotiveMode != 99 && f.Scope.MoreData.AutomotiveComboIndex != -1;
    // A registered onShowPresetState callback takes over the preset flags, pictures and caption;
    // without one, this branch sets them itself.
    if (onShowPresetState) {
        onShowPresetState(preset);
    } else {
        f.AutomotiveMode = preset;
        f.AutomotiveButtonDown = preset;
        f.controls.setPicture("ImageAutomotive", preset ? 11 : 10);
        f.controls.setPicture("ImageLabScope", !preset && f.Scope.ScopeMode == UNIVERSAL_SCOPE ? 1 : 0);
        f.controls.setPicture("ImageUninterrupted", !preset && f.Scope.ScopeMode == CONTINUOUS ? 6 : 5);
        if (!preset)
            f.Form1ModeCaption.clear();
        std::string caption = f.texts.lblScopeMode;
        if (!f.Form1ModeCaption.empty())
            caption += ": " + f.Form1ModeCaption + "-" + text(f.Scope.ChannelA.ChannelType.Name);
        f.controls.setCaption("ScopeModeBox", caption);
    }

    if (!f.DemoMode) {
        std::uint8_t scopeMode = f.Scope.ScopeMode;
        std::uint8_t errorType = 0;
        f.link.SetMode(scopeMode, errorType); // failure ignored
    }
    f.trigger.SendPreTriger();

    // SetChDivParam and SendPreTriger always run above; mode then selects the rest. Mode 0 runs
    // everything, 1 the timebase change, 2 the channel checks, 3 the ranges, and 5 timebase and
    // ranges. Every mode 0..5, including 4, ends with SetBiInvZBL, and a 300 ms msdelay follows
    // each timebase change.
    if (mode == 0 || mode == 1 || mode == 5) {
        TPSChange();
        msdelay(f.loop, 300);
    }
    if (mode == 0 || mode == 2) {
        for (int k = 1; k <= 4; ++k)
            showCheck(k, f.Scope.channel(k).Active);
        f.Scope = config; // the steps above may have changed it
    }
    if (mode == 0 || mode == 3 || mode == 5)
        SetChDiv();
    if (mode >= 0 && mode <= 5)
        f.channelOptions.SetBiInvZBL();
}

// ---- enabling --------------------------------------------------------------

void TimebaseControls::ChanelBoxEnable(bool on)
{
    // Switches the channel and time boxes and the toolbar pictures together, with a hand cursor
    // only while enabled. ChannelBox is switched on here but never off, so a box resting after a
    // timebase change stays disabled until Timer9.
    for (const char* box : {"ChABox", "ChBBox", "ChCBox", "ChDBox", "TimeBox"})
        f.controls.setEnabled(box, on);
    for (const char* picture :
         {"ImageFast", "ImageSlow", "ImageOpen", "ImageSave", "ImagePrint", "ImageStart", "ImageStop"}) {
        f.controls.setEnabled(picture, on);
        f.controls.setCursor(picture, on ? Cursor::Hand : Cursor::Default);
    }
    if (on)
        f.controls.setEnabled("ChannelBox", true);
}

void TimebaseControls::Timer9Timer()
{
    f.controls.setEnabled("ChannelBox", true);
    f.Timer9->setEnabled(false);
    // A change that arrived while the box rested is replayed now, or deferred if a start is in
    // progress.
    if (tpsChangeWaiting_) {
        tpsChangeWaiting_ = false;
        if (f.Starting)
            f.requests.raise(Request::TPSChangeCritical);
        else
            TPSChange();
    }
}

// ---- mouse events --------------------------------------------------------------

bool TimebaseControls::controlEvent(std::string_view control, ControlEvent event)
{
    using E = ControlEvent;
    if (control == "ImageTimeMinus" || control == "ImageTimePlus") {
        const bool minus = control == "ImageTimeMinus";
        // A step acts on mouse-down only when allowed, switching to picture 1 or 3; mouse-up or
        // leaving returns it to 0 or 2.
        if (event == E::MouseDown) {
            if (minus ? timeMinusAllowed() : timePlusAllowed()) {
                f.controls.setPicture(control, minus ? 1 : 3);
                minus ? TimeMinus() : TimePlus();
            }
        } else if (event == E::MouseUp || event == E::Leave) {
            f.controls.setPicture(control, minus ? 0 : 2);
        }
        return true;
    }
    if (control == "ImageFast" || control == "ImageSlow") {
        const bool fastPicture = control == "ImageFast";
        switch (event) {
        case E::MouseDown: f.controls.setPicture(control, fastPicture ? 1 : 4); break;
        case E::Enter: f.controls.setPicture(control, fastPicture ? 2 : 5); break;
        case E::Click:
            fastPicture ? PanelFastClick() : PanelSlowClick();
            showSpeedPictures();
            break;
        case E::Leave:
        case E::MouseUp: showSpeedPictures(); break;
        default: break;
        }
        return true;
    }
    if (control == "TimeDB") {
        if (event == E::Click)
            TimeDBClick();
        else if (event == E::Enter && f.Scope.ScopeMode == UNIVERSAL_SCOPE)
            f.controls["TimeDB"].bold = true;
        else if (event == E::Leave)
            f.controls["TimeDB"].bold = false;
        return true;
    }
    // ImageAMinus .. ImageDPlus and ImageACheck .. ImageDCheck.
    if (control.size() >= 7 && control.substr(0, 5) == "Image" && control[5] >= 'A' && control[5] <= 'D') {
        const int k = control[5] - 'A' + 1;
        const std::string_view rest = control.substr(6);
        if (rest == "Minus" || rest == "Plus") {
            const bool minus = rest == "Minus";
            if (event == E::MouseDown) {
                if (rangeStepAllowed(k, minus ? -1 : +1)) {
                    f.controls.setPicture(control, minus ? 1 : 3);
                    minus ? ChMinus(k) : ChPlus(k);
                }
            } else if (event == E::MouseUp || event == E::Leave) {
                f.controls.setPicture(control, minus ? 0 : 2);
            }
            return true;
        }
        if (rest == "Check") {
            if (event == E::Click)
                ChCheckClick(k);
            return true;
        }
    }
    return false;
}

} // namespace orv
