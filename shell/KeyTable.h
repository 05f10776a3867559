// The main window's keyboard table (FormKeyDown) as data: which handler a key
// press runs, given the state of the window.  The window logic asks routeKey()
// and calls the handler it names; the table itself never acts.
#pragma once

#include "shell/FormEvents.h"

#include <array>
#include <string_view>

namespace orv {

enum class KeyAction {
    None,
    ProbeHelp,          // F1 over the probe panel
    AutomotiveHelp,     // F1 over the automotive panel
    ButtonHelpClick,    // F1 otherwise
    Close,              // Esc: the normal close path
    ZoomWindowLeft,     // Left / Right with the zoom rectangle shown
    ZoomWindowRight,
    TimeMinus,
    TimePlus,
    NextChannel,        // Tab: ChannelChange := false, then select `channel`
    PanelKeyClick,      // Shift+A..D: PanelAKeyClick .. PanelDKeyClick
    Syn,                // Ctrl+A..D: ASyn .. DSyn
    CheckClick,         // A..D: Ch1CheckClick .. Ch4CheckClick
    ButtonZoomInClick,  // Up with the zoom bar (only when zoom in is enabled)
    ButtonZoomOutClick, // Down with the zoom bar (only when zoom out is enabled)
    ChPlus,             // Up: ChAPlus .. ChDPlus of the selected channel
    ChMinus,            // Down: ChAMinus .. ChDMinus
    ButtonStartClick,   // Space while the Start picture shows
    ButtonStopClick,    // Space otherwise
    TrigRisingPlusClick,
    TrigRisingMinusClick,
    TrigFallingPlusClick,
    TrigFallingMinusClick,
    TrigPlusClick,      // Shift + "+": pre-trigger up
    TrigMinusClick,     // Shift + "-": pre-trigger down
    ZoomWindowWiden,    // "+" on a zoom rectangle
    ZoomWindowNarrow,   // "-" on a zoom rectangle
    TresPlusClick,
    TresMinusClick,
    TrigNoneClick,      // F5
    TrigAutoClick,      // F6
    TrigSingleClick,    // F7
    PanelFastClick,     // F
    PanelSlowClick,     // H
    ButtonZoomWindowClick, // Z
    ButtonZoomExitClick,   // X
    ButtonNextZoomClick,   // N
    ButtonPrevZoomClick,   // P
};

// What the table's conditions read from the window.
struct KeyConditions {
    bool connected = false;                // to the instrument or the demo source
    bool probePanelVisible = false;        // PanelChanelMode
    bool automotivePanelVisible = false;   // PanelScopeMode
    bool zoomRectangleShown = false;       // the zoom area series is shown
    bool zoomBarVisible = false;           // the zoom strip under the chart
    bool zoomInEnabled = true;
    bool zoomOutEnabled = true;
    bool channelColumnEnabled = false;     // ChannelBox
    // ChABox .. ChDBox enabled (for channel A also its on/off picture).
    std::array<bool, 4> channelBoxEnabled{};
    std::array<bool, 4> channelOn{};       // Ch1Checked .. Ch4Checked
    bool triggerBoxEnabled = false;        // TriggerBox
    int selectedChannel = 1;               // ChannelKey, 1..4
    bool startShowing = true;              // the Start picture is visible
};

struct KeyRoute {
    KeyAction action = KeyAction::None;
    int channel = 0; // 1..4 for the per-channel actions, else 0
    bool operator==(const KeyRoute&) const = default;
};

// Looks the key up in the table, in the table's order, and swallows it:
// `key` is 0 on return whatever matched.
KeyRoute routeKey(int& key, ShiftState shift, const KeyConditions& c);

// Dialog-key processing: Tab and the arrows are not dialog keys, so they never
// move the focus and always reach the key table.
bool isDialogKey(int key);

// The handler's name as the behaviour calls it ("TimeMinus", "ChBPlus", "ASyn",
// "Ch3CheckClick", "PanelCKeyClick" ...), for logs and tests.
std::string_view keyActionName(const KeyRoute& route);

} // namespace orv
