// The connection lifecycle: automatic attempts, greeting check, adoption of the
// instrument, calibration, keep-alive, demo fall-back and disconnection.
#include "acquisition/Connection.h"

#include "acquisition/ScopeForm.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace orv {

namespace {
// The greeting is accepted when this text appears anywhere in it, with letter case ignored.
constexpr const char* kGreetingMarker = "MOTOR_TESTER";

bool containsMarker(const std::vector<std::uint8_t>& bytes)
{
    // The bytes are taken as they are, and zero bytes stay in the string. An empty greeting gives
    // an empty string, so it never matches.
    std::string text(bytes.begin(), bytes.end());
    // Each byte goes through unsigned char before std::toupper, so bytes above 127 cannot reach
    // toupper as negative values. For example, "v2 motor_tester ok" becomes "V2 MOTOR_TESTER OK"
    // and matches.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text.find(kGreetingMarker) != std::string::npos;
}
} // namespace

void Connection::showConnectPicture(int picture, bool connectedHint)
{
    // Sets the connect button's picture. Its hint offers "disconnect" when connectedHint is true
    // and "connect" otherwise.
    f.controls.setPicture("ImageDisconnected", picture);
    f.controls.setHint("ImageDisconnected", connectedHint ? f.texts.lblDisconnect : f.texts.lblConnect);
}

void Connection::enableConnectedBoxes(bool on)
{
    // The five named controls and the timebase's channel column are switched together, so the
    // boxes that need a connection follow a single flag.
    for (const char* box : {"ScopeModeBox", "TriggerBox", "ChartModeBox", "BottomBox", "Chart1"})
        f.controls.setEnabled(box, on);
    f.timebase.ChanelBoxEnable(on);
}

void Connection::ButtonConnectClick()
{
    // The same button toggles. A connected window disconnects, and otherwise DemoMode picks the
    // demo source or the instrument.
    if (f.ScopeConnected) {
        disconnectOnRequest();
        return;
    }
    if (f.DemoMode)
        connectDemo();
    else
        connectInstrument();
}

void Connection::attemptFailed()
{
    // ConnectCount counts failed socket opens in a row. closeAndRetry does not increase it, so
    // handshake failures never lead to the demo question.
    ++f.ConnectCount;
    // A half-open socket is dropped so that the next attempt starts with a fresh connection.
    if (f.tcp.connected())
        f.tcp.disconnect();
    f.ConnectTimer = 0;
    // The first failure only re-arms Timer5 below. On the second failure (count 1→2) the user is
    // asked, and the count goes back to 0 whatever the answer.
    if (f.ConnectCount == 2) {
        const DialogButton answer = f.dialogs.confirmOkCancel(f.texts.msgResetPower);
        // Cancel switches to the demo source. OK keeps trying the instrument.
        f.DemoMode = answer == DialogButton::Cancel;
        f.controls.setVisible("LabelDemo", f.DemoMode);
        f.ConnectCount = 0;
        f.ConnectTimer = 0;
        f.Timer5->setEnabled(false);
        if (f.DemoMode) {
            f.controls.setVisible("ConnectAnimate", false);
            showConnectPicture(1, true);
            f.controls.setEnabled("ImageDisconnected", true);
            f.controls.windowEnabled = true;
            // DemoMode has just been set, so this click goes to connectDemo unless ScopeConnected
            // is already set.
            ButtonConnectClick();
        } else {
            showConnectPicture(0, false);
            f.controls.setEnabled("ImageDisconnected", true);
            // OK lets the attempts continue.
            f.Timer5->setEnabled(true);
        }
        return;
    }
    f.controls.setEnabled("ImageDisconnected", true);
    f.Timer5->setEnabled(true);
}

// Used after the socket opened but the handshake failed. It closes through the link, resets the
// tick count and re-arms Timer5, so Timer5Timer tries again after its next three ticks.
void Connection::closeAndRetry()
{
    std::uint8_t error = 0;
    f.link.CloseScopeConnection(error);
    f.ConnectTimer = 0;
    f.controls.setEnabled("ImageDisconnected", true);
    f.controls.windowEnabled = true;
    f.Timer5->setEnabled(true);
}

void Connection::connectInstrument()
{
    // A. 1-2
    f.link.GlobalStop = false;
    // The timebase is put into its fast setting before any traffic, in the same way as at
    // start-up.
    f.timebase.PanelFastClick();
    // Input stays off for the whole attempt. Every early return below turns the window back on,
    // either itself or through closeAndRetry.
    f.controls.setEnabled("ImageDisconnected", false);
    f.controls.windowEnabled = false;
    showConnectPicture(0, false);
    f.ConnectTimer = 0;
    // Timer5 is stopped so that the automatic attempt cannot start another connection while this
    // one runs.
    f.Timer5->setEnabled(false);

    // 3. one attempt
    if (!f.link.TCP_Connect()) {
        f.controls.windowEnabled = true;
        attemptFailed();
        return;
    }

    // 4. the greeting, sent unasked on a new connection
    msdelay(f.loop, 5);
    // After a 5 ms wait, pending bytes are received before they are read as the greeting.
    f.tcp.receive();
    std::vector<std::uint8_t> greeting;
    std::uint8_t error = 0;
    f.link.TCP_ReadBuffer(greeting, error); // the frame check does not apply to the greeting
    // Nothing arrived in time, so the socket is closed and the attempt is repeated later.
    if (greeting.empty()) {
        closeAndRetry();
        return;
    }
    // 5.
    f.Timer5->setEnabled(false);
    if (!containsMarker(greeting)) {
        closeAndRetry();
        return;
    }
    // 6. adopt the instrument's configuration
    if (!f.defaults.SetDefault()) {
        closeAndRetry();
        return;
    }
    // 7. success
    f.Starting = false;
    f.Stopping = false;
    f.disp.PhaseRuler = false;
    f.disp.TimeRuler = false;
    f.ConnectCount = 0;
    enableConnectedBoxes(true);
    f.controls.setPicture("ImageLabScope", 1);
    f.controls.setPicture("ImageUninterrupted", 5);
    f.controls.setPicture("ImageAutomotive", 10);
    f.controls.setVisible("ConnectAnimate", false);
    showConnectPicture(1, true);
    f.link.Critical = false;
    f.link.GlobalStop = false;
    f.StopMeasurement = false;
    // Old traces are cleared before calibration, so nothing from an earlier connection is drawn
    // against new ranges.
    f.ClearChartValues();
    msdelay(f.loop, 100);
    f.channelOptions.SetBiInvZBL();

    // 8. calibration and ranges
    msdelay(f.loop, 100);
    if (!GetCalibrationValues()) {
        // Disconnected with the error blink; no automatic attempts follow.
        f.controls.windowEnabled = true;
        f.controls.setEnabled("ImageDisconnected", true);
        return;
    }
    msdelay(f.loop, 100);
    f.timebase.SetChDiv();
    f.chart.axes[AxisBottom].visible = true;
    f.bottomAxisShown = true;
    // Stores where value 0 falls on the bottom axis, now that the axis is shown.
    f.disp.XShiftBottom.YStart = static_cast<int>(f.chart.calcPosValue(AxisBottom, 0));

    // 9.
    f.controls.windowEnabled = true;
    // SetDefaultValues resets ScopeConnected, GlobalStop and Critical to false, so ScopeConnected
    // must be set after it, not before.
    f.defaults.SetDefaultValues();
    f.ScopeConnected = true;
    f.channelOptions.SetBiInvZBL();
    // Timer6 starts the keep-alive, which runs only while connected.
    f.Timer6->setEnabled(true);
    f.controls.setEnabled("ImageDisconnected", true);
}

// Follows the success path of connectInstrument without a socket. With DemoMode true, SetDefault
// and GetCalibrationValues take their demo branches.
void Connection::connectDemo()
{
    // The window takes no input until the demo source is fully set up (it is
    // enabled again at the end), as during a connection to an instrument.
    f.controls.windowEnabled = false;
    f.Starting = false;
    f.Stopping = false;
    f.Timer5->setEnabled(false);
    // SetDefaultValues clears ScopeConnected, which is why it is set again below.
    f.defaults.SetDefaultValues();
    showConnectPicture(0, false);
    f.history.WaveFormPanelClick();
    f.ConnectTimer = 0;
    f.disp.PhaseRuler = false;
    f.disp.TimeRuler = false;
    f.ConnectCount = 0;
    f.controls.setVisible("ConnectAnimate", false);
    showConnectPicture(1, true);
    enableConnectedBoxes(true);
    f.ScopeConnected = true;
    f.link.Critical = false;
    f.link.GlobalStop = false;
    f.StopMeasurement = false;
    f.controls.setPicture("ImageLabScope", 1);
    f.controls.setPicture("ImageUninterrupted", 5);
    f.controls.setPicture("ImageAutomotive", 10);
    // Trigger mode Auto shown selected.
    f.controls.setPicture("ImageNone", 0);
    f.controls.setPicture("ImageAuto", 1);
    f.controls.setPicture("ImageSingle", 0);
    f.OneTrigRFPM = false;
    f.TrigRFPM = 1;
    f.OldTrigRFPM = 1;
    f.controls.setVisible("PanelScopeMode", false);
    f.controls.setVisible("PanelChanelMode", false);
    bool retrigger = false;
    // Only channel A is shown at first; channels B to D are unchecked.
    f.timebase.SetChCheck(1, true, retrigger);
    for (int k = 2; k <= 4; ++k)
        f.timebase.SetChCheck(k, false, retrigger);
    f.disp.XGrid = 10;
    f.disp.YGrid = 10.0;
    f.disp.XShiftBottom.YShiftCalc = 0;
    f.disp.XShiftBottom.YStart = static_cast<int>(f.chart.calcPosValue(AxisBottom, 0));
    f.ClearChartValues();
    msdelay(f.loop, 100);
    // The return value is ignored, because the demo setup has no link that could fail.
    f.defaults.SetDefault();
    // Step A.8: the calibration read fills the identity tables without traffic.
    msdelay(f.loop, 100);
    // In demo mode this only fills the demo calibration and always returns true.
    GetCalibrationValues();
    msdelay(f.loop, 100);
    f.timebase.SetChDiv();
    f.chart.axes[AxisBottom].visible = true;
    f.bottomAxisShown = true;
    f.disp.XShiftBottom.YStart = static_cast<int>(f.chart.calcPosValue(AxisBottom, 0));
    f.StopMeasurement = false;
    f.link.GlobalStop = false;
    f.controls.windowEnabled = true;
    f.FormResize();
    f.controls.setEnabled("ImageDisconnected", true);
}

void Connection::disconnectOnRequest()
{
    // Both timers stop first, so neither a keep-alive nor an automatic attempt runs during the
    // teardown.
    f.Timer6->setEnabled(false);
    f.Timer5->setEnabled(false);
    f.StopMeasurement = true;
    f.hideWaitAnimation();
    f.controls.setVisible("ImageStart", true);
    f.controls.setVisible("ImageStop", false);
    // ScopeConnected is already false here, so DisconnectScope skips TCP_Disconnect, because that
    // first step needs ScopeConnected.
    f.ScopeConnected = false;
    if (!f.DemoMode) {
        std::uint8_t error = 0;
        // The close command goes out even if a stop is pending: GlobalStop is
        // only raised below.
        f.link.CloseScopeConnection(error);
    }
    DisconnectScope(true);
    f.link.GlobalStop = true;
    // Clearing DemoMode makes the next connect click try the instrument again.
    f.DemoMode = false;
    f.controls.setVisible("LabelDemo", false);
    f.ScopeConnected = false;
    // The window ends with ScopeConnected and GlobalStop both false, ready for a new connect
    // click.
    f.link.GlobalStop = false;
    f.Starting = false;
    f.Stopping = false;
}

// The teardown shared by every way of disconnecting. manual is passed to TCP_Disconnect, where
// false re-arms the automatic attempts.
void Connection::DisconnectScope(bool manual)
{
    // 1.
    if (!f.DemoMode && f.ScopeConnected && f.link.hasIOHandler())
        TCP_Disconnect(manual);
    // 2.
    f.history.WaveFormPanelClick();
    f.hideWaitAnimation();
    f.controls.setPicture("ImageLabScope", 1);
    f.controls.setPicture("ImageUninterrupted", 5);
    f.controls.setPicture("ImageAutomotive", 10);
    f.controls.setVisible("ImageStart", true);
    // 3.
    enableConnectedBoxes(false);
    // 4.
    if (f.DisconnectError) {
        // The flag is used once: only the disconnect that raised it blinks. The picture alternates
        // between 0 and 4 five times at 50 ms each, about 500 ms in all, and ends on 4.
        f.DisconnectError = false;
        for (int i = 0; i < 5; ++i) {
            f.controls.setPicture("ImageDisconnected", 0);
            msdelay(f.loop, 50);
            f.controls.setPicture("ImageDisconnected", 4);
            msdelay(f.loop, 50);
        }
    } else {
        f.controls.setPicture("ImageDisconnected", 4);
    }
    f.controls.setHint("ImageDisconnected", f.texts.lblConnect);
    // 5.
    f.controls.setVisible("PanelScopeMode", false);
    f.controls.setVisible("PanelChanelMode", false);
    f.FormResize();
    f.controls.windowCaption = "Orvento 3 Disconnected";
    // The instrument identity shown elsewhere is reset, so no stale model, serial or version
    // survives a disconnect.
    f.MyScopeType = "N/A";
    f.MyScopeNum = "N/A";
    f.MyScopeMajor = "N/A";
    f.MyScopeMinor.clear();
}

void Connection::TCP_Disconnect(bool manual)
{
    // 1.
    f.requests.clear(Request::DissconnectCritical);
    // While a link exchange is in progress (Critical) and measurement has not been stopped, the
    // disconnect is deferred. The DissconnectCritical action later calls DisconnectScope(true).
    if (f.link.Critical && !f.StopMeasurement) {
        f.requests.raise(Request::DissconnectCritical);
        return;
    }
    // 2.
    f.TemporaryStop = f.stopShown();
    if (f.TemporaryStop)
        f.acquisition.ButtonStopClick();
    // 3.
    f.controls.windowCaption = "Orvento 3";
    f.ScopeConnected = false;
    showConnectPicture(0, false);
    f.StopMeasurement = true;
    // StopMeasurement and GlobalStop are raised so that any running loop stops.
    f.link.GlobalStop = true;
    // 4.
    if (!manual)
        f.Timer5->setEnabled(true);
    // 5. The socket stays open: the next attempt finds no greeting on it,
    // closes it and connects afresh on the following attempt.
    if (!f.DemoMode)
        f.link.CleafBuffer();
}

void Connection::Timer5Timer()
{
    // The timer is off while its tick runs, so a slow connection attempt cannot make the tick run
    // again inside itself.
    f.Timer5->setEnabled(false);
    ++f.ConnectTimer;
    // With ConnectTimer at 0, ticks 1 and 2 only show the animation and re-arm the timer. Tick 3
    // resets the count and attempts a connection.
    if (f.ConnectTimer < 3) {
        f.controls.setVisible("ConnectAnimate", true);
        f.Timer5->setEnabled(true);
        return;
    }
    f.ConnectTimer = 0;
    showConnectPicture(0, false);
    ButtonConnectClick();
    // The timer is re-armed after an instrument attempt that left no open socket. A demo
    // connection does not re-arm it.
    if (!f.DemoMode && !f.tcp.connected())
        f.Timer5->setEnabled(true);
}

void Connection::Timer6Timer()
{
    // 1.
    if (f.link.Critical)
        return;
    // 2.
    f.link.Critical = true;
    f.Timer6->setEnabled(false);
    // 3. blink a dot in the caption
    std::string& caption = f.controls.windowCaption;
    // The caption gains a trailing dot on one tick and loses it on the next, for example "Orvento
    // 3   X" and then "Orvento 3   X.", so activity is visible.
    if (!caption.empty() && caption.back() == '.')
        caption.pop_back();
    else
        caption.push_back('.');
    f.controls.touch();
    // 4. keep-alive
    std::uint8_t error = 0;
    std::string serial;
    // The serial read is used only as a probe. Its result and error code are not used; only
    // GlobalStop is checked afterwards.
    f.link.GetSerialNumber(error, serial);
    f.link.Critical = false;
    // 5. a transport failure ends the connection; a time-out alone does not
    if (f.link.GlobalStop) {
        // The error blink is requested, and Timer6 stays off because it was disabled above.
        f.DisconnectError = true;
        DisconnectScope(true);
        f.history.WaveFormPanelClick();
        return;
    }
    // 6.
    f.Timer6->setEnabled(true);
    f.link.Critical = false;
    // Timer6 is re-armed before the idle work, so the keep-alive continues.
    f.acquisition.serviceIdle();
}

bool Connection::GetCalibrationValues()
{
    // The demo source has no calibration to read, so fixed demo tables are filled and the call
    // succeeds.
    if (f.DemoMode) {
        f.link.FillDemoCalibration();
        return true;
    }
    std::vector<std::uint8_t> data;
    int length = 0;
    std::uint8_t error = 0;
    const bool ok = f.link.GetCalibration(data, length, error);
    // A failed read and data that fails calibrationIntact are handled the same way: the window
    // disconnects with the error blink.
    if (!ok || !calibrationIntact(data)) {
        f.DisconnectError = true;
        DisconnectScope(true);
        return false;
    }
    return true;
}

} // namespace orv
