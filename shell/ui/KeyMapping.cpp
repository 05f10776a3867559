/*
 * Turns a Qt key code and its modifiers into the integer virtual key codes of the key table, and
 * the modifiers into a ShiftState. Letters, digits and function keys map by range, everything else
 * through one switch, and keys it does not know give 0.
 */
#include "shell/ui/KeyMapping.h"

namespace orv::ui {

int virtualKeyOf(int k, Qt::KeyboardModifiers m)
{
    const bool keypad = m.testFlag(Qt::KeypadModifier);
    // Qt letter codes run in order, so Key_C becomes 'A' + 2 = 'C'.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 96 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    // Shifted digits of the main keyboard keep the digit key's code.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return keypad ? 106 : '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Plus: return keypad ? vk::Add : vk::OemPlus;
    case Qt::Key_Equal: return vk::OemPlus;
    case Qt::Key_Minus: return keypad ? vk::Subtract : vk::OemMinus;
    case Qt::Key_Underscore: return vk::OemMinus;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Tab:
    // Backtab is what Qt reports for Shift+Tab; both give the Tab code.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Escape: return vk::Esc;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return 0;
    }
}

ShiftState shiftStateOf(Qt::KeyboardModifiers m)
{
    // Only Shift, Control and Alt are read; Meta and Keypad never reach the ShiftState.
    ShiftState s;
    s.shift = m.testFlag(Qt::ShiftModifier);
    s.ctrl = m.testFlag(Qt::ControlModifier);
    s.alt = m.testFlag(Qt::AltModifier);
    return s;
}

} // namespace orv::ui
