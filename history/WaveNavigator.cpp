/*
 * Tracks the browse state of the frame counter panel and its four navigation buttons. The mouse-up
 * handlers move index between 0 and the caller's newest frame `current`. They leave first/previous
 * enabled only above 0 and next/last only below current, and return true when the index moved so
 * the caller redraws. becomeBrowsable, fileOpened and clear switch the browsing view on and off.
 * The enter/down/leave handlers change only pictures and the cursor.
 */
#include "history/WaveNavigator.h"

namespace orv {

void WaveNavigator::set(NavButton b, bool enabled, int picture)
{
    // Replaces the whole button state; the hand cursor always follows the enabled flag.
    buttons[b] = NavButtonState{picture, enabled, enabled};
}

void WaveNavigator::disableAll()
{
    for (int b = 0; b < 4; ++b)
        setEnabled(static_cast<NavButton>(b), false);
}

bool WaveNavigator::canAct(NavButton b, int current) const
{
    if (b == NavFirst || b == NavPrev)
        return index > 0;
    // Next and last act only below the newest frame, so the index never runs
    // past the stored frames.
    return index < current;
}

bool WaveNavigator::becomeBrowsable(bool temporaryStop)
{
    // Index 0 leaves the buttons and panel untouched.
    if (index == 0)
        return false;
    // After a stop the panel shows the newest frame, so only backward moves make sense.
    setEnabled(NavFirst, true);
    setEnabled(NavPrev, true);
    setEnabled(NavNext, false);
    setEnabled(NavLast, false);
    panelBrowsing = true;
    // A temporary stop gives the browsing look but not WaveStart, so hover and pressed pictures
    // stay off.
    if (!temporaryStop)
        WaveStart = true;
    return true;
}

void WaveNavigator::clear()
{
    WaveStart = false;
    panelBrowsing = false;
    index = 0;
    disableAll();
}

void WaveNavigator::fileOpened(int maxWaveForm)
{
    index = 0;
    setEnabled(NavFirst, false);
    setEnabled(NavPrev, false);
    // A file with a single frame (maxWaveForm 0) leaves all four buttons disabled.
    setEnabled(NavNext, maxWaveForm >= 1);
    setEnabled(NavLast, maxWaveForm >= 1);
    panelBrowsing = true;
    WaveStart = true;
}

bool WaveNavigator::ImageFirstMouseUp(int /*current*/)
{
    if (index <= 0)
        return false;
    index = 0;
    setEnabled(NavFirst, false);
    setEnabled(NavPrev, false);
    setEnabled(NavNext, true);
    setEnabled(NavLast, true);
    return true;
}

bool WaveNavigator::ImagePrevMouseUp(int current)
{
    if (index <= 0)
        return false;
    --index;
    // Example: current 5, index 3 to 2: next and last become enabled, first becomes enabled, and
    // previous gets its hover picture.
    const bool atNewest = index >= current;
    setEnabled(NavNext, !atNewest);
    setEnabled(NavLast, !atNewest);
    if (index == 0) {
        setEnabled(NavFirst, false);
        setEnabled(NavPrev, false);
    } else {
        setEnabled(NavFirst, true);
        // The mouse is still over the previous button.
        set(NavPrev, true, kNavPictures[NavPrev].hover);
    }
    return true;
}

bool WaveNavigator::ImageNextMouseUp(int current)
{
    if (index >= current)
        return false;
    ++index;
    if (index >= current) {
        setEnabled(NavNext, false);
        setEnabled(NavLast, false);
    } else {
        // The mouse is still over the next button.
        set(NavNext, true, kNavPictures[NavNext].hover);
        setEnabled(NavLast, true);
    }
    setEnabled(NavFirst, true);
    setEnabled(NavPrev, true);
    return true;
}

bool WaveNavigator::ImageLastMouseUp(int current)
{
    if (index == current)
        return false;
    index = current;
    setEnabled(NavNext, false);
    setEnabled(NavLast, false);
    setEnabled(NavFirst, true);
    setEnabled(NavPrev, true);
    return true;
}

void WaveNavigator::mouseEnter(NavButton b, int current)
{
    // Hover and pressed pictures appear only in the browsing view and only on a button that can
    // act.
    if (WaveStart && canAct(b, current))
        buttons[b].picture = kNavPictures[b].hover;
}

void WaveNavigator::mouseDown(NavButton b, int current)
{
    if (WaveStart && canAct(b, current))
        buttons[b].picture = kNavPictures[b].pressed;
}

void WaveNavigator::mouseLeave(NavButton b, int current)
{
    // A button that cannot act always returns to its disabled picture; the enabled picture comes
    // back only in the browsing view, otherwise the state is left as it is.
    if (!canAct(b, current)) {
        buttons[b].picture = kNavPictures[b].disabled;
        buttons[b].handCursor = false;
    } else if (WaveStart) {
        buttons[b].picture = kNavPictures[b].enabled;
        buttons[b].handCursor = true;
    }
}

} // namespace orv
