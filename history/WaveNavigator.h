// Browsing the history: the counter panel `WaveFormPanel` with the selected
// frame index and the four navigation buttons around it (first, previous,
// next, last).  A small state machine without any window: the window logic
// calls the handlers, renders `buttons` and the panel look, and redraws the
// selected frame (mode 5) when a handler says so.
#pragma once

#include <array>
#include <cstdint>

namespace orv {

enum NavButton : int { NavFirst = 0, NavPrev = 1, NavNext = 2, NavLast = 3 };

// Pictures of the 32-pixel navigation image list.
struct NavPictures {
    int enabled, hover, disabled, pressed;
};
inline constexpr std::array<NavPictures, 4> kNavPictures{{
    {0, 1, 2, 12},   // first
    {3, 4, 5, 13},   // previous
    {6, 7, 8, 14},   // next
    {9, 10, 11, 15}, // last
}};

// Colour of the panel while the history can be browsed (blue E6, green E9, red C9).
inline constexpr std::uint32_t kWaveFormPanelBrowseColor = 15133129;

struct NavButtonState {
    int picture = 0;
    bool enabled = false;
    bool handCursor = false; // hand cursor when enabled, default cursor otherwise
    bool operator==(const NavButtonState&) const = default;
};

class WaveNavigator {
public:
    WaveNavigator() { disableAll(); }

    // The number shown in the counter panel: the selected frame index.
    int index = 0;
    // The stored-frame view: the history can be browsed.
    bool WaveStart = false;
    // Panel look while browsing: enabled, colour kWaveFormPanelBrowseColor,
    // lowered bevel, hand cursor and its hint shown.  Otherwise the look of an
    // ordinary button without bevel, default cursor, no hint.
    bool panelBrowsing = false;
    std::array<NavButtonState, 4> buttons{};

    // The counter shown while recording.
    void showCounter(int n) { index = n; }

    // End of the acquisition loop on a stop: when the panel does not show 0,
    // first and previous become enabled, next and last disabled, the panel
    // takes the browsing look and, unless the stop was only temporary for a
    // modal action, the stored-frame view starts.  Returns whether it did.
    bool becomeBrowsable(bool temporaryStop);

    // Leaving the stored-frame view: panel "0" with the ordinary look, all four
    // buttons disabled, WaveStart false.
    void clear();

    // A file with frames 0..maxWaveForm was opened: panel "0", first and
    // previous disabled, next and last enabled when there is more than one
    // frame, the browsing look, WaveStart true.
    void fileOpened(int maxWaveForm);

    // Mouse-up handlers.  `current` is CurrentWaveFrame.  They return true when
    // the index changed and the selected frame must be redrawn with mode 5 (the
    // redraw itself does nothing outside the stored-frame view).
    bool ImageFirstMouseUp(int current);
    bool ImagePrevMouseUp(int current);
    bool ImageNextMouseUp(int current);
    bool ImageLastMouseUp(int current);

    // Pure look: hover and pressed pictures.
    void mouseEnter(NavButton b, int current);
    void mouseDown(NavButton b, int current);
    void mouseLeave(NavButton b, int current);

    // Whether button b can act at the current index.
    bool canAct(NavButton b, int current) const;

private:
    void set(NavButton b, bool enabled, int picture);
    void setEnabled(NavButton b, bool enabled)
    {
        set(b, enabled, enabled ? kNavPictures[b].enabled : kNavPictures[b].disabled);
    }
    void disableAll();
};

} // namespace orv
