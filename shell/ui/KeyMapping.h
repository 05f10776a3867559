// Qt key events as the virtual key codes and shift state the key table uses.
#pragma once

#include "shell/FormEvents.h"

#include <Qt>

namespace orv::ui {

// The virtual key code of a Qt key (US layout for the shifted digit and sign
// keys, as the table is written for key positions); 0 when it has none.
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers);

} // namespace orv::ui
