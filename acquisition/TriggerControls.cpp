/*
 * Runs the trigger panel: the None, Auto and Single buttons, the four slope buttons, the source
 * channel, the threshold and pre-trigger steps and the keyboard channel, all working on
 * ScopeForm's shared state. Scope.Trigger holds the settings, and TrigRFPM, ThresholdAuto,
 * AutoTrigger and OneTrigRFPM carry the panel's choices between calls. Every change goes through
 * sendTrigger. It raises the SynchroCritical request while Starting and calls SendSynchronisation
 * otherwise. SendSynchronisation re-raises the request while the link is Critical, holds Timer6
 * off and sends; only when the send is accepted does it copy the settings to OldScope and redraw.
 * controlEvent routes the mouse events by control name, and SingleSynchro checks records in Single
 * mode.
 */
#include "acquisition/TriggerControls.h"

#include "acquisition/ScopeForm.h"
#include "acquisition/TimebaseTimerHold.h"
#include "link/AnsiText.h"

#include <algorithm>

namespace orv {

namespace {
// ImageList2322 pictures.
constexpr int kSourceNormal = 0;         // + 4 x (k - 1); hover +1, selected +2, disabled +3
// Three pictures per slope button: button j = 3 uses 22 normal, 23 hover and 24 selected.
constexpr int kSlopeNormal = 16;         // + 3 x (k - 1); hover +1, selected +2
constexpr int kStepDownReleased = 28, kStepDownPressed = 29, kStepDownDisabled = 32;
constexpr int kStepUpReleased = 30, kStepUpPressed = 31, kStepUpDisabled = 33;
constexpr int kAutoThresholdOff = 34, kAutoThresholdOn = 39, kAutoThresholdOffHover = 36, kAutoThresholdOnHover = 37;

constexpr const char* kSlopePictures[4] = {"ImageUpUp", "ImageUpDown", "ImageDownUp", "ImageDownDown"};
constexpr const char* kModePictures[3] = {"ImageNone", "ImageAuto", "ImageSingle"};

// Example: k = 2 gives "ImageB".
std::string sourcePicture(int k) { return std::string("Image") + static_cast<char>('A' + k - 1); }
} // namespace

// Registering here means a request raised before any other setup still has its action.
TriggerControls::TriggerControls(ScopeForm& form) : f(form) { registerRequests(); }

void TriggerControls::registerRequests()
{
    // The deferred action reads f.SynchroMode when it runs, so the mode stored by sendTrigger or
    // SendSynchronisation is the one sent.
    f.requests.setAction(Request::SynchroCritical, [this] { SendSynchronisation(f.SynchroMode); });
    f.requests.setAction(Request::PreTrigerCritical, [this] { SendPreTriger(); });
}

// ---- the source's values -----------------------------------------------------

TriggerSource TriggerControls::source() const
{
    // The channel is clamped to 1..4 so that c - 1 indexes the per-channel arrays even when
    // Trigger.Channel is 0.
    const int c = std::clamp<int>(f.Scope.Trigger.Channel, 1, 4);
    const TChannel& ch = f.Scope.channel(c);
    const ChannelDisplay& d = f.disp.ch[static_cast<std::size_t>(c - 1)];
    TriggerSource s;
    s.R = f.rangeOf(c);
    s.Factor = ch.ChannelType.Factor;
    s.Offset = ch.ChannelType.Offset;
    s.D = d.DCOffset;
    s.Bi = d.Bi;
    s.I1 = d.Invert1;
    s.I2 = d.Invert2;
    s.S = d.shift.total();
    s.inverted = ch.Invert;
    return s;
}

double TriggerControls::sourceRange() const { return f.rangeOf(std::clamp<int>(f.Scope.Trigger.Channel, 1, 4)); }

double TriggerControls::autoPoint() const
{
    const int c = std::clamp<int>(f.Scope.Trigger.Channel, 1, 4);
    const double R = sourceRange();
    // Scales the channel's ChMinOffcet to the level scale: a ChMinOffcet equal to R gives
    // kLevelLimit. A range of zero returns 0 instead of dividing.
    return R == 0.0 ? 0.0 : kLevelLimit * f.ChMinOffcet[static_cast<std::size_t>(c - 1)] / R;
}

double TriggerControls::levelDisplayed(double level) const { return orv::levelDisplayed(source(), level); }

void TriggerControls::updateThresholdText()
{
    const int c = std::clamp<int>(f.Scope.Trigger.Channel, 1, 4);
    f.controls.setCaption("ThresholdText",
                          thresholdText(source(), f.Scope.Trigger.Level, text(f.Scope.channel(c).ChannelType.Dimension)));
}

// ---- pictures ----------------------------------------------------------------

void TriggerControls::showModePictures()
{
    const int mode = f.Scope.Trigger.Mode;
    // The current mode's picture gets 1 and the other two get 0.
    for (int i = 0; i < 3; ++i)
        f.controls.setPicture(kModePictures[i], mode == i ? 1 : 0);
}

void TriggerControls::SetImageSlope()
{
    const TSynchronization& t = f.Scope.Trigger;
    // Skips the redraw when the button has not changed, the mode is not None and OneTrigRFPM is
    // set. Setting OldTrigRFPM to 0 forces the next call through.
    if (f.OldTrigRFPM == f.TrigRFPM && t.Mode != 0 && f.OneTrigRFPM)
        return;
    f.OldTrigRFPM = f.TrigRFPM;
    for (int j = 1; j <= 4; ++j) {
        const int normal = kSlopeNormal + 3 * (j - 1);
        // In None mode no slope button is shown as selected.
        f.controls.setPicture(kSlopePictures[j - 1], (f.TrigRFPM == j && t.Mode != 0) ? normal + 2 : normal);
    }
    f.chart.series[SeriesTriggerLevel].active = true;
    f.chart.touchLayout();
}

void TriggerControls::SetImageABCD()
{
    // The uninterrupted mode leaves the source pictures as they are.
    if (f.Scope.ScopeMode == CONTINUOUS)
        return;
    for (int k = 1; k <= 4; ++k) {
        const int normal = kSourceNormal + 4 * (k - 1);
        ControlState& p = f.controls[sourcePicture(k)];
        // A channel not allowed in Synch gets the disabled picture (+3) and the default cursor. An
        // allowed one shows selected (+2) when it is the source.
        if (f.Synch[static_cast<std::size_t>(k - 1)]) {
            p.cursor = Cursor::Hand;
            p.picture = f.Scope.Trigger.Channel == k ? normal + 2 : normal;
        } else {
            p.cursor = Cursor::Default;
            p.picture = normal + 3;
        }
    }
}

void TriggerControls::showThresholdStepsNormal()
{
    f.controls.setPicture("ImageThresholdMinus", kStepDownReleased);
    f.controls.setPicture("ImageThresholdPlus", kStepUpReleased);
    f.controls.setCursor("ImageThresholdMinus", Cursor::Hand);
    f.controls.setCursor("ImageThresholdPlus", Cursor::Hand);
}

// ---- mode buttons -------------------------------------------------------------

void TriggerControls::sendTrigger(int m)
{
    // Stored before the branch so that a deferred send uses this mode.
    f.SynchroMode = static_cast<std::uint8_t>(m);
    if (f.Starting)
        f.requests.raise(Request::SynchroCritical);
    else
        SendSynchronisation(m);
}

void TriggerControls::TrigNoneClick()
{
    TSynchronization& t = f.Scope.Trigger;
    // Already None: nothing is changed or sent.
    if (t.Mode == 0)
        return;
    // Leaving the trigger off also ends the automatic threshold and gives the step buttons back
    // their hand cursor.
    if (f.ThresholdAuto) {
        f.ThresholdAuto = false;
        f.controls.setPicture("ImageThresholdAuto", kAutoThresholdOff);
        f.controls.setPicture("ImageThresholdMinus", kStepDownPressed);
        f.controls.setPicture("ImageThresholdPlus", kStepUpPressed);
        f.controls.setCursor("ImageThresholdMinus", Cursor::Hand);
        f.controls.setCursor("ImageThresholdPlus", Cursor::Hand);
    }
    t.Slope = 0;
    t.Mode = 0;
    // Any check of Level <= -kLevelLimit, as in SetTrigAuto, treats the level as unset.
    t.Level = -kLevelLimit; // no level chosen yet
    showModePictures();
    sendTrigger(0);
}

void TriggerControls::TrigAutoClick()
{
    f.Scope.Trigger.Mode = 1;
    f.chart.series[SeriesTriggerLevel].active = true;
    f.chart.touchLayout();
    showModePictures();
    // With OneTrigRFPM cleared, SetImageSlope always redraws and SendSynchronisation does not pick
    // the slope button again.
    f.OneTrigRFPM = false;
    SetTrigAuto();
}

void TriggerControls::TrigSingleClick()
{
    TSynchronization& t = f.Scope.Trigger;
    if (t.Mode == 2)
        return;
    // Coming from None the level was unset, so it starts at the automatic point.
    if (t.Mode == 0)
        t.Level = autoPoint();
    t.Mode = 2;
    showModePictures();
    t.Slope = slopeOfButton(f.TrigRFPM, t.Slope);
    // 0 never equals a button number 1..4, so the next SetImageSlope redraws.
    f.OldTrigRFPM = 0;
    sendTrigger(0);
}

// ---- slope buttons --------------------------------------------------------------

void TriggerControls::slopeClick(std::uint8_t k, std::uint8_t slope)
{
    f.Scope.Trigger.Mode = 1;
    showModePictures();
    f.AutoTrigger = true; // the level follows with the next processed record
    f.TrigRFPM = k;
    f.Scope.Trigger.Slope = slope;
    f.OneTrigRFPM = false;
    SetImageSlope();
}

// Buttons 1 and 3 mean slope 1, and buttons 2 and 4 mean slope 2; plus and minus differ only in
// TrigRFPM.
void TriggerControls::TrigRisingPlusClick() { slopeClick(1, 1); }
void TriggerControls::TrigFallingPlusClick() { slopeClick(2, 2); }
void TriggerControls::TrigRisingMinusClick() { slopeClick(3, 1); }
void TriggerControls::TrigFallingMinusClick() { slopeClick(4, 2); }

// ---- automatic level and threshold --------------------------------------------

void TriggerControls::SetTrigAuto()
{
    TSynchronization& t = f.Scope.Trigger;
    if (t.Mode == 0)
        return;
    const double a = autoPoint();
    t.Slope = slopeOfButton(f.TrigRFPM, t.Slope);
    // The level is replaced only when it is unset or AutoTrigger asks for it; otherwise a level
    // the user chose is kept.
    if (a != t.Level || t.Level <= -kLevelLimit) {
        if (t.Level <= -kLevelLimit || f.AutoTrigger)
            t.Level = a;
        sendTrigger(0); // also when the level was kept, so that the slope goes out
    }
    // AutoTrigger is one-shot: every call that gets past the None check clears it.
    f.AutoTrigger = false;
}

void TriggerControls::ThresholdAutoClick()
{
    // Switching it on also selects Auto mode and disables both step buttons with an arrow cursor.
    if (!f.ThresholdAuto) {
        TrigAutoClick();
        f.ThresholdAuto = true;
        f.controls.setPicture("ImageThresholdAuto", kAutoThresholdOn);
        f.controls.setPicture("ImageThresholdMinus", kStepDownDisabled);
        f.controls.setPicture("ImageThresholdPlus", kStepUpDisabled);
        f.controls.setCursor("ImageThresholdMinus", Cursor::Arrow);
        f.controls.setCursor("ImageThresholdPlus", Cursor::Arrow);
        return;
    }
    f.ThresholdAuto = false;
    f.controls.setPicture("ImageThresholdAuto", kAutoThresholdOff);
    // The step buttons are restored only when not zoomed, which matches the usable test in
    // controlEvent.
    if (f.ZoomCountValue == 1)
        showThresholdStepsNormal();
}

void TriggerControls::watchThreshold()
{
    if (!f.ThresholdAuto)
        return;
    // A drifted point sets AutoTrigger, so the next SetTrigAuto takes the new point.
    if (thresholdDrifted(f.Scope.Trigger.Level, autoPoint()))
        f.AutoTrigger = true;
}

void TriggerControls::TresMinusClick()
{
    // While a deferred send is pending, step clicks are dropped so the queued settings stay as
    // they are.
    if (f.requests.raised(Request::SynchroCritical))
        return;
    TSynchronization& t = f.Scope.Trigger;
    t.Level = thresholdStep(t.Level, sourceRange(), -1);
    // Rising buttons 1 and 3 give slope 1 and the others give 2.
    t.Slope = (f.TrigRFPM == 1 || f.TrigRFPM == 3) ? 1 : 2;
    sendTrigger(0);
}

void TriggerControls::TresPlusClick()
{
    if (f.requests.raised(Request::SynchroCritical))
        return;
    TSynchronization& t = f.Scope.Trigger;
    t.Level = thresholdStep(t.Level, sourceRange(), +1);
    t.Slope = (f.TrigRFPM == 1 || f.TrigRFPM == 3) ? 1 : 2;
    sendTrigger(0);
}

// ---- source -------------------------------------------------------------------

void TriggerControls::Syn(int k)
{
    // Only channels marked in Synch can become the source.
    if (k < 1 || k > 4 || !f.Synch[static_cast<std::size_t>(k - 1)])
        return;
    f.Scope.Trigger.Channel = static_cast<std::uint8_t>(k);
    SetImageABCD();
    // The level follows the level line, which keeps its place on the screen.
    sendTrigger(1);
    // The new source also becomes the keyboard channel.
    PanelKeyClick(k);
}

void TriggerControls::PanelKeyClick(int k)
{
    if (k < 1 || k > 4)
        return;
    f.ChannelKey = k;
    for (int j = 1; j <= 4; ++j)
        f.controls.setPicture(std::string("Image") + static_cast<char>('A' + j - 1) + "Key", j == k ? 1 : 0);
}

// ---- sending the trigger settings ------------------------------------------------

void TriggerControls::SendSynchronisation(int m)
{
    // The request is cleared first and raised again if the link is busy, with the mode saved for
    // the retry.
    f.requests.clear(Request::SynchroCritical);
    if (f.link.Critical) {
        f.requests.raise(Request::SynchroCritical);
        f.SynchroMode = static_cast<std::uint8_t>(m);
        return;
    }
    // While the channels or the timebase are being changed the send is dropped;
    // Scope.Trigger keeps the values for the next send.
    if (!f.controls.enabled("ChannelBox") || f.TPSChangeGo || f.SetChDCritical)
        return;
    // Timer6 stays off until the function returns, on every path out.
    TimerHold keepAlive(f.Timer6.get());
    TSynchronization& t = f.Scope.Trigger;
    if (m == 1)
        t.Level = levelFromLinePosition(source(), f.disp.TriggerLevelPosition);

    bool accepted = true;
    // Demo mode skips the link and counts the settings as accepted.
    if (!f.DemoMode) {
        std::uint8_t errorType = 0;
        // Accepted only when the call succeeds and reports errorType 0; a rejected send leaves
        // OldScope and the pictures unchanged.
        accepted = f.link.SetSynchronization(t, errorType) && errorType == 0;
    }
    if (!accepted)
        return;
    f.OldScope.Trigger = t;
    updateThresholdText();
    f.SynchroMode = 0;
    if (f.OneTrigRFPM) {
        double shown = levelDisplayed(t.Level);
        // For an inverted channel the sign is flipped, so the button chosen matches what the
        // screen shows.
        if (source().inverted)
            shown = -shown;
        f.TrigRFPM = slopeButtonFor(t.Slope, shown, f.MidleLine, f.TrigRFPM);
    }
    SetImageSlope();
    // The axis is redrawn only while starting or when not zoomed beyond level 1.
    if (f.Starting || f.ZoomCountValue <= 1)
        f.SetAxis(0, f.disp.XGrid);
}

// ---- single capture ---------------------------------------------------------------

bool TriggerControls::SingleSynchro(const std::array<double, 4>& mx, const std::array<double, 4>& mn)
{
    const TSynchronization& t = f.Scope.Trigger;
    if (t.Mode != 2)
        return false;
    // The conventional distributor mode also needs SynchStatus 1 before searching.
    if (f.Scope.ScopeMode == DISTRIBUTOR_CONVENTIONAL && f.SynchStatus != 1)
        return false;
    const int c = std::clamp<int>(t.Channel, 1, 4);
    SingleCaptureInput in;
    // The search reads the points of the source channel's series.
    in.points = &f.chart.series[static_cast<std::size_t>(SeriesA + c - 1)].points;
    in.source = source();
    in.preTrigger = t.PreTrigger;
    in.slope = t.Slope;
    in.level = t.Level;
    in.maxVolts = mx[static_cast<std::size_t>(c - 1)];
    in.minVolts = mn[static_cast<std::size_t>(c - 1)];
    in.midleLine = f.MidleLine;
    in.trigRFPM = f.TrigRFPM;
    const SingleCaptureResult r = singleCaptureSearch(in);
    // TrigRFPM takes the search's button even when nothing is captured.
    f.TrigRFPM = r.trigRFPM;
    if (!r.capture)
        return false;
    // Stop as the Stop button does; Mode stays Single for the next start.
    f.acquisition.ButtonStopClick();
    return true;
}

// ---- mouse events --------------------------------------------------------------------

bool TriggerControls::controlEvent(std::string_view control, ControlEvent event)
{
    using E = ControlEvent;
    const TSynchronization& t = f.Scope.Trigger;

    // A mode picture and its label act as the same button; i is 0 for None, 1 for Auto and 2 for
    // Single.
    static constexpr std::string_view kModeLabels[3] = {"LabelNone", "LabelAuto", "LabelSingle"};
    for (int i = 0; i < 3; ++i) {
        if (control != kModePictures[i] && control != kModeLabels[i])
            continue;
        if (event == E::Click) {
            i == 0 ? TrigNoneClick() : i == 1 ? TrigAutoClick() : TrigSingleClick();
        } else if (event == E::Enter) {
            if (t.Mode != i)
                f.controls.setPicture(kModePictures[i], 2);
        } else if (event == E::Leave) {
            showModePictures();
        }
        return true;
    }

    for (int j = 1; j <= 4; ++j) {
        if (control != kSlopePictures[j - 1])
            continue;
        const int normal = kSlopeNormal + 3 * (j - 1);
        // Here "selected" tests Slope != 0, while SetImageSlope tests Mode != 0.
        const bool selected = f.TrigRFPM == j && t.Slope != 0;
        if (event == E::Click) {
            switch (j) {
            case 1: TrigRisingPlusClick(); break;
            case 2: TrigFallingPlusClick(); break;
            case 3: TrigRisingMinusClick(); break;
            default: TrigFallingMinusClick(); break;
            }
        } else if (event == E::Enter) {
            if (!selected)
                f.controls.setPicture(control, normal + 1);
        } else if (event == E::Leave) {
            f.controls.setPicture(control, selected ? normal + 2 : normal);
        }
        return true;
    }

    // Matches exactly "ImageA".."ImageD"; longer names such as "ImageAKey" fall through. The
    // source changes on MouseDown, and Syn ignores channels that are not allowed.
    if (control.size() == 6 && control.substr(0, 5) == "Image" && control[5] >= 'A' && control[5] <= 'D') {
        const int k = control[5] - 'A' + 1;
        const int normal = kSourceNormal + 4 * (k - 1);
        const bool allowed = f.Synch[static_cast<std::size_t>(k - 1)];
        if (event == E::MouseDown) {
            Syn(k);
        } else if (event == E::Enter) {
            if (allowed && t.Channel != k)
                f.controls.setPicture(control, normal + 1);
        } else if (event == E::Leave) {
            if (allowed)
                f.controls.setPicture(control, t.Channel == k ? normal + 2 : normal);
        }
        return true;
    }

    if (control == "ImageThresholdMinus" || control == "ImageThresholdPlus") {
        const bool minus = control == "ImageThresholdMinus";
        // Threshold steps work only with a manual threshold and no zoom; their events are still
        // consumed when unusable.
        const bool usable = !f.ThresholdAuto && f.ZoomCountValue <= 1;
        if (event == E::MouseDown && usable) {
            f.controls.setPicture(control, minus ? kStepDownPressed : kStepUpPressed);
            minus ? TresMinusClick() : TresPlusClick();
        } else if (event == E::MouseUp && usable) {
            f.controls.setPicture(control, minus ? kStepDownReleased : kStepUpReleased);
        }
        return true;
    }

    if (control == "ImageThresholdAuto") {
        if (event == E::Click)
            ThresholdAutoClick();
        else if (event == E::Enter)
            f.controls.setPicture(control, f.ThresholdAuto ? kAutoThresholdOnHover : kAutoThresholdOffHover);
        else if (event == E::Leave)
            f.controls.setPicture(control, f.ThresholdAuto ? kAutoThresholdOn : kAutoThresholdOff);
        return true;
    }

    if (control == "ImagePreTriggerMinus" || control == "ImagePreTriggerPlus") {
        const bool minus = control == "ImagePreTriggerMinus";
        // Pre-trigger steps depend only on the zoom level.
        const bool usable = f.ZoomCountValue <= 1;
        if (event == E::MouseDown && usable) {
            f.controls.setPicture(control, minus ? kStepDownPressed : kStepUpPressed);
            minus ? TrigMinusClick() : TrigPlusClick();
        } else if (event == E::MouseUp && usable) {
            f.controls.setPicture(control, minus ? kStepDownReleased : kStepUpReleased);
        }
        return true;
    }

    // The keyboard-channel pictures ImageAKey .. ImageDKey (and their panels).
    if (control.size() == 9 && control.substr(6) == "Key" && control[5] >= 'A' && control[5] <= 'D' &&
        (control.substr(0, 5) == "Image" || control.substr(0, 5) == "Panel")) {
        // Character 5 gives the channel, so "PanelCKey" selects channel 3.
        if (event == E::Click)
            PanelKeyClick(control[5] - 'A' + 1);
        return true;
    }
    // False lets the caller offer the event to other parts.
    return false;
}

} // namespace orv
