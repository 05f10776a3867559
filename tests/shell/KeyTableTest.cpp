/*
 * Checks routeKey, which turns a key code, a shift state and a snapshot of window conditions into
 * an action, and also checks isDialogKey. Each case starts from the connected baseline and changes
 * one condition through with(). It names the handler expected, or an empty name when nothing
 * should run. Every routed key, acted on or not, must come back set to 0.
 */
#include "shell/KeyTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace orv;

namespace {

// The baseline is connected, with the channel column and all four channel boxes enabled. Only
// channel A is on, the trigger box is enabled, channel 1 is selected and Start is showing. Cases
// depend on this: Ctrl+B finds nothing because B is off.
KeyConditions connected()
{
    KeyConditions c;
    c.connected = true;
    c.channelColumnEnabled = true;
    c.channelBoxEnabled = {true, true, true, true};
    c.channelOn = {true, false, false, false};
    c.triggerBoxEnabled = true;
    c.selectedChannel = 1;
    c.startShowing = true;
    return c;
}

// with() copies the baseline and applies one lambda, so each case differs from connected() only in
// the fields that lambda sets.
template <typename F>
KeyConditions with(F change)
{
    KeyConditions c = connected();
    change(c);
    return c;
}

// Shift sets the first flag, Ctrl the second and ShiftCtrl both. The third flag is false in every
// constant.
constexpr ShiftState None{};
constexpr ShiftState Shift{true, false, false};
constexpr ShiftState Ctrl{false, true, false};
constexpr ShiftState ShiftCtrl{true, true, false};

struct Case {
    const char* what;
    int key;
    ShiftState shift;
    KeyConditions conditions;
    // This is compared with keyActionName of the route, where an empty name means no action was
    // chosen.
    std::string handler; // "" = nothing runs
};

} // namespace

TEST(KeyTable, RoutesEveryKeyByTheTableAndSwallowsIt)
{
    // Value-initialised conditions mean not connected. In that state only F1 and Esc lead to a
    // handler; every other key in the table is swallowed without one.
    const KeyConditions off{}; // not connected
    // Left and Right change the time base unless a zoom rectangle is shown, in which case they
    // move the zoom window. Up and Down serve the zoom bar when it is visible, otherwise the
    // selected channel. Digits 1 to 4, F5 to F7, and plus or minus with Shift need the trigger box
    // enabled. A letter key needs its channel box enabled, and Ctrl plus a letter also needs that
    // channel on. Shift+Ctrl+A runs nothing even with every channel on.
    const Case cases[] = {
        {"F1 disconnected", vk::F1, None, off, "ButtonHelpClick"},
        {"F1 over the probe panel", vk::F1, None, with([](auto& c) { c.probePanelVisible = true; }), "ProbeHelp"},
        {"F1 over the automotive panel", vk::F1, None, with([](auto& c) { c.automotivePanelVisible = true; }),
         "AutomotiveHelp"},
        {"Esc disconnected", vk::Esc, None, off, "Close"},
        {"Space disconnected", vk::Space, None, off, ""},
        {"A disconnected", 'A', None, off, ""},
        {"Left disconnected", vk::Left, None, off, ""},
        {"F5 disconnected", vk::F5, None, off, ""},
        {"F disconnected", 'F', None, off, ""},

        {"Left", vk::Left, None, connected(), "TimeMinus"},
        {"Right", vk::Right, None, connected(), "TimePlus"},
        {"Left on a zoom rectangle", vk::Left, None, with([](auto& c) { c.zoomRectangleShown = true; }),
         "ZoomWindowLeft"},
        {"Right on a zoom rectangle", vk::Right, None, with([](auto& c) { c.zoomRectangleShown = true; }),
         "ZoomWindowRight"},
        {"Left, channel column disabled", vk::Left, None, with([](auto& c) { c.channelColumnEnabled = false; }), ""},

        {"Tab from D", vk::Tab, None, with([](auto& c) { c.selectedChannel = 4; }), "NextChannel"},
        {"Tab, selected box disabled", vk::Tab, None, with([](auto& c) { c.channelBoxEnabled[0] = false; }), ""},

        {"Shift+A", 'A', Shift, connected(), "PanelAKeyClick"},
        {"Shift+C", 'C', Shift, connected(), "PanelCKeyClick"},
        {"Ctrl+A", 'A', Ctrl, connected(), "ASyn"},
        {"Ctrl+B, B off", 'B', Ctrl, connected(), ""},
        {"Ctrl+B, B on", 'B', Ctrl, with([](auto& c) { c.channelOn[1] = true; }), "BSyn"},
        {"Ctrl+A, trigger box disabled", 'A', Ctrl, with([](auto& c) { c.triggerBoxEnabled = false; }), ""},
        {"A", 'A', None, connected(), "Ch1CheckClick"},
        {"D", 'D', None, connected(), "Ch4CheckClick"},
        {"A, its box disabled", 'A', None, with([](auto& c) { c.channelBoxEnabled[0] = false; }), ""},
        {"Shift+Ctrl+A", 'A', ShiftCtrl, with([](auto& c) { c.channelOn = {true, true, true, true}; }), ""},

        {"Up on the zoom bar", vk::Up, None, with([](auto& c) { c.zoomBarVisible = true; }), "ButtonZoomInClick"},
        {"Up on the zoom bar, zoom in disabled", vk::Up, None, with([](auto& c) {
             // With the zoom bar visible but zoom in disabled, Up runs nothing. It does not fall
             // through to the selected channel's action.
             c.zoomBarVisible = true;
             c.zoomInEnabled = false;
         }),
         ""},
        {"Down on the zoom bar", vk::Down, None, with([](auto& c) { c.zoomBarVisible = true; }), "ButtonZoomOutClick"},
        {"Up, channel B selected", vk::Up, None, with([](auto& c) { c.selectedChannel = 2; }), "ChBPlus"},
        {"Down, channel B selected", vk::Down, None, with([](auto& c) { c.selectedChannel = 2; }), "ChBMinus"},
        {"Up, selected box disabled", vk::Up, None, with([](auto& c) { c.channelBoxEnabled[0] = false; }), ""},

        {"Space with Start showing", vk::Space, None, connected(), "ButtonStartClick"},
        {"Space with Stop showing", vk::Space, None, with([](auto& c) { c.startShowing = false; }), "ButtonStopClick"},

        {"1", '1', None, connected(), "TrigRisingPlusClick"},
        {"2", '2', None, connected(), "TrigRisingMinusClick"},
        {"3", '3', None, connected(), "TrigFallingPlusClick"},
        {"4", '4', None, connected(), "TrigFallingMinusClick"},
        {"1, trigger box disabled", '1', None, with([](auto& c) { c.triggerBoxEnabled = false; }), ""},

        {"Shift + keypad plus", vk::Add, Shift, connected(), "TrigPlusClick"},
        {"Shift + plus key", vk::OemPlus, Shift, connected(), "TrigPlusClick"},
        {"Shift + keypad minus", vk::Subtract, Shift, connected(), "TrigMinusClick"},
        {"Shift + minus, zoom rectangle", vk::OemMinus, Shift, with([](auto& c) { c.zoomRectangleShown = true; }),
         "TrigMinusClick"},
        {"plus", vk::Add, None, connected(), "TresPlusClick"},
        {"minus", vk::OemMinus, None, connected(), "TresMinusClick"},
        {"plus on a zoom rectangle", vk::OemPlus, None, with([](auto& c) { c.zoomRectangleShown = true; }),
         "ZoomWindowWiden"},
        {"minus on a zoom rectangle", vk::Subtract, None, with([](auto& c) { c.zoomRectangleShown = true; }),
         "ZoomWindowNarrow"},
        {"plus, trigger box disabled", vk::Add, Shift, with([](auto& c) { c.triggerBoxEnabled = false; }), ""},

        {"F5", vk::F5, None, connected(), "TrigNoneClick"},
        {"F6", vk::F6, None, connected(), "TrigAutoClick"},
        {"F7", vk::F7, None, connected(), "TrigSingleClick"},
        {"F7, trigger box disabled", vk::F7, None, with([](auto& c) { c.triggerBoxEnabled = false; }), ""},
        {"F", 'F', None, connected(), "PanelFastClick"},
        {"H", 'H', Shift, connected(), "PanelSlowClick"},

        {"Z on the zoom bar", 'Z', None, with([](auto& c) { c.zoomBarVisible = true; }), "ButtonZoomWindowClick"},
        {"X on the zoom bar", 'X', None, with([](auto& c) { c.zoomBarVisible = true; }), "ButtonZoomExitClick"},
        {"N on the zoom bar", 'N', None, with([](auto& c) { c.zoomBarVisible = true; }), "ButtonNextZoomClick"},
        {"P on the zoom bar", 'P', None, with([](auto& c) { c.zoomBarVisible = true; }), "ButtonPrevZoomClick"},
        {"Z without the zoom bar", 'Z', None, connected(), ""},
        {"P without the zoom bar", 'P', None, connected(), ""},
        {"an unused key", 'Q', None, connected(), ""},
    };
    // key is passed by reference, and routeKey must write 0 into it in every case, including cases
    // where no handler runs.
    for (const Case& c : cases) {
        int key = c.key;
        const KeyRoute r = routeKey(key, c.shift, c.conditions);
        EXPECT_EQ(std::string(keyActionName(r)), c.handler) << c.what;
        EXPECT_EQ(key, 0) << c.what << ": the key must be swallowed";
    }
}

TEST(KeyTable, TabMovesTheKeyboardChannelRound)
{
    // Tab from channel n selects from % 4 + 1: 1 goes to 2, 2 to 3, 3 to 4, and 4 wraps back to 1.
    for (int from = 1; from <= 4; ++from) {
        int key = vk::Tab;
        const KeyRoute r = routeKey(key, None, with([from](auto& c) { c.selectedChannel = from; }));
        EXPECT_EQ(r.action, KeyAction::NextChannel);
        EXPECT_EQ(r.channel, from % 4 + 1);
    }
}

TEST(KeyTable, TabAndArrowsAreNoDialogKeys)
{
    // Tab and the arrows must not count as dialog keys, while Enter (13), Esc, Space, a letter and
    // F1 do.
    for (int key : {vk::Tab, vk::Left, vk::Up, vk::Right, vk::Down})
        EXPECT_FALSE(isDialogKey(key)) << key;
    for (int key : {13, vk::Esc, vk::Space, int{'A'}, vk::F1})
        EXPECT_TRUE(isDialogKey(key)) << key;
}
