/*
 * Maps a key, its shift state and a snapshot of the window's conditions to a KeyRoute, and never
 * acts itself. route() tests keys in a fixed order, and the first branch that matches decides,
 * even when its answer is None. routeKey() wraps it and swallows the key. keyActionName() turns a
 * route back into the handler's name.
 */
#include "shell/KeyTable.h"

#include <string>

namespace orv {
namespace {

constexpr int KeyA = 65, KeyD = 68, KeyF = 70, KeyH = 72, KeyN = 78, KeyP = 80, KeyX = 88, KeyZ = 90;
constexpr int Key1 = 49, Key4 = 52;

// A channel outside 1..4, such as a selectedChannel of 0, gives false before the array is indexed,
// so bad input reads as a disabled box.
bool channelBox(const KeyConditions& c, int channel)
{
    return channel >= 1 && channel <= 4 && c.channelBoxEnabled[static_cast<std::size_t>(channel - 1)];
}

KeyRoute route(const int key, const ShiftState shift, const KeyConditions& c)
{
    using A = KeyAction;
    // F1 and Esc always work.
    if (key == vk::F1) {
        // The probe panel wins when both help panels are visible.
        if (c.probePanelVisible)
            return {A::ProbeHelp};
        if (c.automotivePanelVisible)
            return {A::AutomotiveHelp};
        return {A::ButtonHelpClick};
    }
    if (key == vk::Esc)
        return {A::Close};
    // Only F1 and Esc are checked before this, so every other key does nothing while disconnected.
    if (!c.connected)
        return {};

    if (key == vk::Left) {
        // The zoom rectangle claims the arrow even when the channel column is disabled.
        if (c.zoomRectangleShown)
            return {A::ZoomWindowLeft};
        return c.channelColumnEnabled ? KeyRoute{A::TimeMinus} : KeyRoute{};
    }
    if (key == vk::Right) {
        if (c.zoomRectangleShown)
            return {A::ZoomWindowRight};
        return c.channelColumnEnabled ? KeyRoute{A::TimePlus} : KeyRoute{};
    }
    if (key == vk::Tab) {
        if (!channelBox(c, c.selectedChannel))
            return {};
        // Cycles 1 to 2, 2 to 3, 3 to 4 and 4 to 1 (4 % 4 + 1 is 1). Only the current channel's
        // box is checked, not the next one's.
        return {A::NextChannel, c.selectedChannel % 4 + 1};
    }
    if (key >= KeyA && key <= KeyD) {
        // Example: 'C' (67) gives channel 3. Holding both Shift and Ctrl drops the key.
        const int ch = key - KeyA + 1;
        if (shift.shift && shift.ctrl)
            return {};
        if (shift.shift)
            return channelBox(c, ch) ? KeyRoute{A::PanelKeyClick, ch} : KeyRoute{};
        if (shift.ctrl) {
            const bool on = c.channelOn[static_cast<std::size_t>(ch - 1)];
            // Ctrl needs the trigger box, the channel's box and the channel switched on.
            return c.triggerBoxEnabled && channelBox(c, ch) && on ? KeyRoute{A::Syn, ch} : KeyRoute{};
        }
        return channelBox(c, ch) ? KeyRoute{A::CheckClick, ch} : KeyRoute{};
    }
    if (key == vk::Up || key == vk::Down) {
        const bool up = key == vk::Up;
        // While the zoom bar shows, Up and Down are only zoom keys: a disabled zoom button gives
        // None rather than falling through to the channel step.
        if (c.zoomBarVisible) {
            if (up)
                return c.zoomInEnabled ? KeyRoute{A::ButtonZoomInClick} : KeyRoute{};
            return c.zoomOutEnabled ? KeyRoute{A::ButtonZoomOutClick} : KeyRoute{};
        }
        if (c.channelColumnEnabled && channelBox(c, c.selectedChannel))
            return {up ? A::ChPlus : A::ChMinus, c.selectedChannel};
        return {};
    }
    if (key == vk::Space)
        return {c.startShowing ? A::ButtonStartClick : A::ButtonStopClick};

    // The trigger keys.
    if (key >= Key1 && key <= Key4) {
        static constexpr A slopes[] = {A::TrigRisingPlusClick, A::TrigRisingMinusClick, A::TrigFallingPlusClick,
                                       A::TrigFallingMinusClick};
        // Keys 1..4 index the slopes in order, so '3' gives TrigFallingPlusClick.
        return c.triggerBoxEnabled ? KeyRoute{slopes[key - Key1]} : KeyRoute{};
    }
    const bool plus = key == vk::Add || key == vk::OemPlus;
    const bool minus = key == vk::Subtract || key == vk::OemMinus;
    if (plus || minus) {
        if (!c.triggerBoxEnabled)
            return {};
        // Shift is checked before the zoom rectangle, so Shift with "+" stays a pre-trigger step
        // even on a zoom rectangle.
        if (shift.shift)
            return {plus ? A::TrigPlusClick : A::TrigMinusClick};
        if (c.zoomRectangleShown)
            return {plus ? A::ZoomWindowWiden : A::ZoomWindowNarrow};
        return {plus ? A::TresPlusClick : A::TresMinusClick};
    }
    if (key == vk::F5 || key == vk::F6 || key == vk::F7) {
        if (!c.triggerBoxEnabled)
            return {};
        return {key == vk::F5 ? A::TrigNoneClick : key == vk::F6 ? A::TrigAutoClick : A::TrigSingleClick};
    }
    // F and H match whatever modifiers are held and need nothing beyond the connection.
    if (key == KeyF)
        return {A::PanelFastClick};
    if (key == KeyH)
        return {A::PanelSlowClick};
    if (key == KeyZ || key == KeyX || key == KeyN || key == KeyP) {
        if (!c.zoomBarVisible)
            return {};
        return {key == KeyZ   ? A::ButtonZoomWindowClick
                : key == KeyX ? A::ButtonZoomExitClick
                : key == KeyN ? A::ButtonNextZoomClick
                              : A::ButtonPrevZoomClick};
    }
    return {};
}

} // namespace

KeyRoute routeKey(int& key, ShiftState shift, const KeyConditions& c)
{
    const KeyRoute r = route(key, shift, c);
    // Zeroed even when no row matched, so an unlisted key is swallowed too.
    key = 0; // no control ever receives a key that reached the table
    return r;
}

bool isDialogKey(int key)
{
    // True for every key except Tab and the four arrows.
    return !(key == vk::Tab || key == vk::Left || key == vk::Up || key == vk::Right || key == vk::Down);
}

std::string_view keyActionName(const KeyRoute& r)
{
    using A = KeyAction;
    // The row order matches the table index that channelName is given below. A route whose channel
    // is outside 1..4 names nothing.
    static constexpr const char* perChannel[][4] = {
        {"PanelAKeyClick", "PanelBKeyClick", "PanelCKeyClick", "PanelDKeyClick"},
        {"ASyn", "BSyn", "CSyn", "DSyn"},
        {"Ch1CheckClick", "Ch2CheckClick", "Ch3CheckClick", "Ch4CheckClick"},
        {"ChAPlus", "ChBPlus", "ChCPlus", "ChDPlus"},
        {"ChAMinus", "ChBMinus", "ChCMinus", "ChDMinus"},
    };
    auto channelName = [&](int table) -> std::string_view {
        return r.channel >= 1 && r.channel <= 4 ? perChannel[table][r.channel - 1] : "";
    };
    switch (r.action) {
    case A::None: return "";
    case A::ProbeHelp: return "ProbeHelp";
    case A::AutomotiveHelp: return "AutomotiveHelp";
    case A::ButtonHelpClick: return "ButtonHelpClick";
    case A::Close: return "Close";
    case A::ZoomWindowLeft: return "ZoomWindowLeft";
    case A::ZoomWindowRight: return "ZoomWindowRight";
    case A::TimeMinus: return "TimeMinus";
    case A::TimePlus: return "TimePlus";
    case A::NextChannel: return "NextChannel";
    case A::PanelKeyClick: return channelName(0);
    case A::Syn: return channelName(1);
    case A::CheckClick: return channelName(2);
    case A::ButtonZoomInClick: return "ButtonZoomInClick";
    case A::ButtonZoomOutClick: return "ButtonZoomOutClick";
    case A::ChPlus: return channelName(3);
    case A::ChMinus: return channelName(4);
    case A::ButtonStartClick: return "ButtonStartClick";
    case A::ButtonStopClick: return "ButtonStopClick";
    case A::TrigRisingPlusClick: return "TrigRisingPlusClick";
    case A::TrigRisingMinusClick: return "TrigRisingMinusClick";
    case A::TrigFallingPlusClick: return "TrigFallingPlusClick";
    case A::TrigFallingMinusClick: return "TrigFallingMinusClick";
    case A::TrigPlusClick: return "TrigPlusClick";
    case A::TrigMinusClick: return "TrigMinusClick";
    case A::ZoomWindowWiden: return "ZoomWindowWiden";
    case A::ZoomWindowNarrow: return "ZoomWindowNarrow";
    case A::TresPlusClick: return "TresPlusClick";
    case A::TresMinusClick: return "TresMinusClick";
    case A::TrigNoneClick: return "TrigNoneClick";
    case A::TrigAutoClick: return "TrigAutoClick";
    case A::TrigSingleClick: return "TrigSingleClick";
    case A::PanelFastClick: return "PanelFastClick";
    case A::PanelSlowClick: return "PanelSlowClick";
    case A::ButtonZoomWindowClick: return "ButtonZoomWindowClick";
    case A::ButtonZoomExitClick: return "ButtonZoomExitClick";
    case A::ButtonNextZoomClick: return "ButtonNextZoomClick";
    case A::ButtonPrevZoomClick: return "ButtonPrevZoomClick";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

} // namespace orv
