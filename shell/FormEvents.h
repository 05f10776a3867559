// What the Qt main window forwards to the window logic.  The view turns mouse,
// key and window events into these calls, addressed by the control names the
// logic uses; the logic answers by changing the Controls model and the chart.
#pragma once

#include <string_view>

namespace orv {

enum class ControlEvent { Click, MouseDown, MouseUp, Enter, Leave, DoubleClick };

struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Virtual key codes as the key table is written in (F1 = 112, Esc = 27, 'A' = 65 ...).
namespace vk {
inline constexpr int Tab = 9, Esc = 27, Space = 32, Left = 37, Up = 38, Right = 39, Down = 40;
inline constexpr int F1 = 112, F5 = 116, F6 = 117, F7 = 118;
inline constexpr int Add = 107, Subtract = 109, OemPlus = 187, OemMinus = 189;
} // namespace vk

class FormEvents {
public:
    virtual ~FormEvents() = default;
    virtual void controlEvent(std::string_view control, ControlEvent event) = 0;
    // Dialog-key filter: false for keys that must not move the focus (Tab, arrows).
    virtual bool dialogKey(int key) = 0;
    // The handler may set `key` to 0 to swallow it.
    virtual void keyDown(int& key, ShiftState shift) = 0;
    // The window's size changed (client area in pixels).
    virtual void resized(int width, int height) = 0;
    // A close was requested; false refuses it for now.
    virtual bool closeQuery() = 0;
    virtual void closed() = 0;
};

} // namespace orv
