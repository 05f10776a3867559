// Start-up and shutdown of the main window: creation, the deferred start-up
// stage and the orderly close that stops acquisition and disconnects.
#include "acquisition/ScopeForm.h"
#include "shell/LanguageRows.h"
#include "shell/MainWindowDesign.h"

namespace orv {

void ScopeForm::FormCreate()
{
    // Every control starts as the window was designed, with its English texts.
    loadMainWindowDesign(controls);
    applyEnglishToControls(controls, textMeasure);
    controls.setCaption("ThresholdText", "0.3V");
    controls.setCaption("PreTriggerText", "0ms");

    // A second instance never gets this far: the program entry ends it before
    // the window exists, so AlreadyRun stays false here.
    ExitFromProgramm = false;
    DemoMode = false;
    controls.setVisible("LabelDemo", false);
    controls.setCaption("LabelDemo", "DEMO");
    PanelChanelModeStarting = false;
    PanelScopeModeStarting = false;

    Scope.TPS.DoubleBuffer = 1;
    OneTrigRFPM = false;
    disp.Ser10Trans = chart.series[SeriesTriggerLevel].transparency;

    TPStr.clear();
    for (auto& list : ChD)
        list.clear();

    AutoButtonDown = 1;
    controls.windowCaption = "Orvento 3";
    chart.axes[AxisBottom].visible = false;

    // The chart, the boxes and the pictures start as the window was designed.
    controls.setPicture("ImageDisconnected", 0);
    controls.setHint("ImageDisconnected", texts.lblConnect);
    controls.setVisible("ConnectAnimate", false);
    controls.setVisible("ImageStop", false);
    controls.setVisible("WaitGif", false);
    showCylinderIndicator(false);
    Timer2->setEnabled(true);
}

void ScopeForm::Timer2Timer()
{
    Timer2->setEnabled(false);
    if (AlreadyRun) {
        controls.windowCloseRequested = true;
        controls.touch();
        return;
    }
    defaults.SetDefaultValues();
    timebase.PanelFastClick();

    connection.showConnectPicture(0, false);
    connection.enableConnectedBoxes(false);
    controls.setCaption("LabelMeasur", texts.lblFraquency);

    chart.series[SeriesZoomArea].active = false;
    if (options.demo) {
        // Straight to the demo source, without connection attempts.
        DemoMode = true;
        controls.setVisible("LabelDemo", true);
        connection.ButtonConnectClick();
        return;
    }
    Timer5->setEnabled(true);
}

bool ScopeForm::closeQuery()
{
    Timer6->setEnabled(false);
    CloseQueryStart = true;
    if (AlreadyRun)
        return true;
    Timer1->setEnabled(false);
    link.GlobalStop = true;
    if (stopShown() || Starting) {
        ExitFromProgramm = true;
        TemporaryStop = true;
        acquisition.ButtonStopClick();
        DisconnectError = false;
        connection.DisconnectScope(true);
        StartingTimer = 0;
        Timer1->setEnabled(true);
    } else {
        DisconnectError = false;
        connection.DisconnectScope(true);
    }
    closeAllowed = !Stopping;
    return closeAllowed;
}

void ScopeForm::Timer1Timer()
{
    if (!waitAnimationShown())
        showWaitAnimation();
    ++StartingTimer;
    if (!Stopping || StartingTimer > 25) {
        Timer1->setEnabled(false);
        Stopping = false;
        controls.setVisible("ImageStop", false);
        closeAllowed = true;
        controls.windowCloseRequested = true;
        controls.touch();
    }
}

void ScopeForm::closed()
{
    if (AlreadyRun)
        return;
    StopMeasurement = true;
    for (auto* t : {Timer1.get(), Timer2.get(), Timer5.get(), Timer6.get(), Timer7.get(), Timer9.get()})
        t->setEnabled(false);
}

bool ScopeForm::dialogKey(int key)
{
    // Tab and the arrows are not used for focus navigation: they reach FormKeyDown.
    return !(key == vk::Tab || key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down);
}

void ScopeForm::keyDown(int& key, ShiftState shift) { FormKeyDown(key, shift); }

void ScopeForm::resized(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    FormResize();
}

} // namespace orv
