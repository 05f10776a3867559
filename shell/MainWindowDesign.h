// The main window's controls as designed: their state before the window's
// creation handler runs (pictures, fixed captions, what is hidden at first).
// The window logic loads it into its Controls model once, before anything else
// touches the model; the view then renders whatever the logic makes of it.
#pragma once

#include <cstdint>

namespace orv {

class Controls;

// Colour values (red in the low byte).
inline constexpr std::uint32_t ColorBtnFace = 0xFF00000F; // the system's button face
inline constexpr std::uint32_t ColorWindow = 0xFF000005;  // the system's window colour
inline constexpr std::uint32_t ColorBlack = 0x000000;
inline constexpr std::uint32_t ColorGray = 0x808080;      // "medium grey" of switched-off labels
inline constexpr std::uint32_t ColorWhite = 0xFFFFFF;

void loadMainWindowDesign(Controls& controls);
// Gives every control the model does not hold yet its designed state, the
// fields of a control the logic left at their defaults their designed values
// (but not its visibility or enabled state),
// and the window its designed caption if it has none; what the logic set stays.
void completeWithDesign(Controls& controls);

} // namespace orv
