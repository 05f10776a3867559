/*
 * Tests the four-button frame navigator: the buttons' picture numbers and enabled flags as the
 * index moves between 0 and the newest frame. The helpers snapshot all four buttons so each check
 * compares whole arrays. Browsing must begin with showCounter and becomeBrowsable, fileOpened or
 * clear. The step handlers return false and change nothing when the move is impossible.
 */
#include "history/WaveNavigator.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

std::array<int, 4> pictures(const WaveNavigator& n)
{
    return {n.buttons[0].picture, n.buttons[1].picture, n.buttons[2].picture, n.buttons[3].picture};
}
std::array<bool, 4> enabled(const WaveNavigator& n)
{
    return {n.buttons[0].enabled, n.buttons[1].enabled, n.buttons[2].enabled, n.buttons[3].enabled};
}

// The index starts at the newest frame, as the next test's index of 2 shows.
WaveNavigator browsingAt(int newest)
{
    WaveNavigator n;
    n.showCounter(newest);
    EXPECT_TRUE(n.becomeBrowsable(false));
    return n;
}

// Without frames, becomeBrowsable fails. A temporary stop (true) succeeds and sets the same
// pictures but leaves WaveStart false.
TEST(WaveNavigator, BecomesBrowsableOnlyWithFramesAndNotOnATemporaryStop)
{
    WaveNavigator empty;
    EXPECT_FALSE(empty.becomeBrowsable(false));
    EXPECT_FALSE(empty.WaveStart);
    EXPECT_EQ(pictures(empty), (std::array<int, 4>{2, 5, 8, 11}));

    WaveNavigator n = browsingAt(4);
    EXPECT_TRUE(n.WaveStart);
    EXPECT_TRUE(n.panelBrowsing);
    EXPECT_EQ(pictures(n), (std::array<int, 4>{0, 3, 8, 11}));
    EXPECT_EQ(enabled(n), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_TRUE(n.buttons[NavFirst].handCursor);
    EXPECT_FALSE(n.buttons[NavNext].handCursor);

    WaveNavigator t;
    t.showCounter(4);
    EXPECT_TRUE(t.becomeBrowsable(true));
    EXPECT_FALSE(t.WaveStart);
    EXPECT_EQ(pictures(t), (std::array<int, 4>{0, 3, 8, 11}));
}

TEST(WaveNavigator, StepsStopAtBothEnds)
{
    const int newest = 2;
    // At the newest frame, next and last are refused. At index 0, first and previous are refused
    // and disabled while next and last are enabled.
    WaveNavigator n = browsingAt(newest);
    EXPECT_FALSE(n.ImageNextMouseUp(newest)); // next from the newest does nothing
    EXPECT_FALSE(n.ImageLastMouseUp(newest));
    EXPECT_EQ(n.index, 2);

    EXPECT_TRUE(n.ImagePrevMouseUp(newest));
    EXPECT_EQ(n.index, 1);
    EXPECT_EQ(pictures(n), (std::array<int, 4>{0, 4, 6, 9})); // previous hovered, next/last enabled
    EXPECT_TRUE(n.ImagePrevMouseUp(newest));
    EXPECT_EQ(n.index, 0);
    EXPECT_EQ(pictures(n), (std::array<int, 4>{2, 5, 6, 9}));
    EXPECT_EQ(enabled(n), (std::array<bool, 4>{false, false, true, true}));
    EXPECT_FALSE(n.ImagePrevMouseUp(newest)); // previous from 0 does nothing
    EXPECT_FALSE(n.ImageFirstMouseUp(newest));

    EXPECT_TRUE(n.ImageNextMouseUp(newest));
    EXPECT_EQ(n.index, 1);
    EXPECT_EQ(pictures(n), (std::array<int, 4>{0, 3, 7, 9})); // next hovered
    EXPECT_TRUE(n.ImageNextMouseUp(newest));
    EXPECT_EQ(pictures(n), (std::array<int, 4>{0, 3, 8, 11}));

    EXPECT_TRUE(n.ImageFirstMouseUp(newest));
    EXPECT_EQ(n.index, 0);
    EXPECT_EQ(pictures(n), (std::array<int, 4>{2, 5, 6, 9}));
    EXPECT_TRUE(n.ImageLastMouseUp(newest));
    EXPECT_EQ(n.index, 2);
    EXPECT_EQ(pictures(n), (std::array<int, 4>{0, 3, 8, 11}));
}

TEST(WaveNavigator, HoverAndPressOnlyWhenTheButtonCanAct)
{
    WaveNavigator n = browsingAt(3);
    // Entering a button that cannot act, such as next at the newest frame, leaves its picture
    // unchanged.
    n.mouseEnter(NavNext, 3);
    EXPECT_EQ(n.buttons[NavNext].picture, 8); // cannot act at the newest frame
    n.mouseEnter(NavPrev, 3);
    EXPECT_EQ(n.buttons[NavPrev].picture, 4);
    n.mouseDown(NavPrev, 3);
    EXPECT_EQ(n.buttons[NavPrev].picture, 13);
    n.mouseLeave(NavPrev, 3);
    EXPECT_EQ(n.buttons[NavPrev].picture, 3);
    n.mouseLeave(NavLast, 3);
    EXPECT_EQ(n.buttons[NavLast].picture, 11);

    // Outside the stored-frame view the pictures stay, but the number still moves.
    n.WaveStart = false;
    n.mouseEnter(NavFirst, 3);
    EXPECT_EQ(n.buttons[NavFirst].picture, 0);
    EXPECT_TRUE(n.ImagePrevMouseUp(3));
    EXPECT_EQ(n.index, 2);
}

TEST(WaveNavigator, OpenedFileAndClear)
{
    WaveNavigator one;
    // A file with one frame has nowhere to step, so all four buttons are disabled.
    one.fileOpened(0);
    EXPECT_TRUE(one.WaveStart);
    EXPECT_EQ(enabled(one), (std::array<bool, 4>{false, false, false, false}));

    WaveNavigator n;
    n.fileOpened(2);
    EXPECT_EQ(n.index, 0);
    EXPECT_EQ(pictures(n), (std::array<int, 4>{2, 5, 6, 9}));
    EXPECT_TRUE(n.ImageLastMouseUp(2));
    // clear returns everything to the empty navigator's state: index 0, not browsing, and the
    // initial pictures.
    n.clear();
    EXPECT_EQ(n.index, 0);
    EXPECT_FALSE(n.WaveStart);
    EXPECT_FALSE(n.panelBrowsing);
    EXPECT_EQ(pictures(n), (std::array<int, 4>{2, 5, 8, 11}));
}

} // namespace
} // namespace orv
