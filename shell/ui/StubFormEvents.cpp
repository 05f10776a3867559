/*
 * Drives the main window with no instrument logic. The constructor loads the designed controls,
 * gives them English texts, disables the instrument's boxes and buttons, and shows the
 * disconnected picture. Control events are ignored, and key handling only acts on the close
 * action.
 */
#include "shell/ui/StubFormEvents.h"

#include "shell/KeyTable.h"
#include "shell/LanguageRows.h"
#include "shell/MainWindowDesign.h"

namespace orv::ui {

StubFormEvents::StubFormEvents(Controls& controls, const TextMeasure& measure) : controls_(controls)
{
    loadMainWindowDesign(controls_);
    // Runs after the design is loaded, so the texts land on controls that already exist.
    applyEnglishToControls(controls_, measure);
    // Nothing is connected: the instrument's controls wait for a connection.
    for (const char* box : {"ScopeModeBox", "TriggerBox", "ChABox", "ChBBox", "ChCBox", "ChDBox", "TimeBox",
                            "ImageFast", "ImageSlow", "ImageOpen", "ImageSave", "ImagePrint", "ImageStart", "ImageStop",
                            "ChartModeBox", "BottomBox", "Chart1"})
        controls_.setEnabled(box, false);
    controls_.setPicture("ImageDisconnected", 4);
}

void StubFormEvents::controlEvent(std::string_view, ControlEvent) {}

bool StubFormEvents::dialogKey(int key)
{
    return isDialogKey(key);
}

void StubFormEvents::keyDown(int& key, ShiftState shift)
{
    KeyConditions c; // not connected
    // Default conditions describe a disconnected window; only a Close result has an effect, and it
    // only sets the flag asking the window to close.
    if (routeKey(key, shift, c).action == KeyAction::Close)
        controls_.windowCloseRequested = true;
}

} // namespace orv::ui
