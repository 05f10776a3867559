// The stored-frame view in the window: the ring's order after a wrap, browsing
// with the navigation pictures, and the redraw of stored frames for each of
// its callers.
#include "tests/acquisition/HistoryFixture.h"

#include "history/FrameRedraw.h"
#include "history/WaveformFile.h"

namespace orv::testing {
namespace {

using StoredFrames = HistoryFixture;

TEST_F(StoredFrames, RingWrapsAfter999FramesAndKeepsTheNewestInOrder)
{
    connectDemo();
    record(1005);
    EXPECT_EQ(form->history.LastSavedWaveFrame(), 998);
    EXPECT_EQ(form->history.CurrentWaveFrame(), 998);
    EXPECT_EQ(form->controls.caption("WaveFormPanel"), "998");
    // Index 0 is the frame stored 998 frames before the newest (record 7),
    // index 998 the newest (record 1005).
    for (int i = 0; i <= 998; ++i)
        ASSERT_EQ(tagOf(ring().frame(i)), i + 7) << "index " << i;
}

TEST_F(StoredFrames, NavigationStepsThroughTheFramesWithItsPictures)
{
    connectDemo();
    record(5);
    ASSERT_TRUE(form->history.WaveStart);
    ASSERT_EQ(form->history.CurrentWaveFrame(), 4);
    const ControlState& panel = form->controls["WaveFormPanel"];
    EXPECT_EQ(panel.caption, "4");
    EXPECT_TRUE(panel.enabled);
    EXPECT_EQ(panel.color, kWaveFormPanelBrowseColor);
    EXPECT_EQ(panel.bevel, Bevel::Lowered);
    EXPECT_EQ(panel.cursor, Cursor::Hand);
    EXPECT_FALSE(panel.hint.empty());
    EXPECT_EQ(navPictures(), (std::array<int, 4>{0, 3, 8, 11}));
    EXPECT_EQ(form->controls["ImageFirst"].cursor, Cursor::Hand);
    EXPECT_EQ(form->controls["ImageNext"].cursor, Cursor::Default);

    using E = ControlEvent;
    struct Step {
        const char* control;
        E event;
        int index;                   // the panel afterwards
        std::array<int, 4> pictures; // first, previous, next, last
        bool redrawn;                // the selected frame was drawn
    };
    const Step steps[] = {
        {"ImageNext", E::Enter, 4, {0, 3, 8, 11}, false},      // cannot act at the newest frame
        {"ImageNext", E::MouseUp, 4, {0, 3, 8, 11}, false},    // next from the newest does nothing
        {"ImageLast", E::MouseDown, 4, {0, 3, 8, 11}, false},
        {"ImagePrev", E::Enter, 4, {0, 4, 8, 11}, false},      // hover
        {"ImagePrev", E::MouseDown, 4, {0, 13, 8, 11}, false}, // pressed
        {"ImagePrev", E::MouseUp, 3, {0, 4, 6, 9}, true},      // still over it: hover
        {"ImagePrev", E::Leave, 3, {0, 3, 6, 9}, true},
        {"ImageNext", E::Enter, 3, {0, 3, 7, 9}, true},
        {"ImageNext", E::MouseUp, 4, {0, 3, 8, 11}, true},     // back at the newest
        {"ImageNext", E::Leave, 4, {0, 3, 8, 11}, true},       // disabled picture when it cannot act
        {"ImageFirst", E::MouseUp, 0, {2, 5, 6, 9}, true},
        {"ImagePrev", E::Enter, 0, {2, 5, 6, 9}, true},
        {"ImagePrev", E::MouseUp, 0, {2, 5, 6, 9}, true},      // previous from 0 does nothing
        {"ImageNext", E::MouseUp, 1, {0, 3, 7, 9}, true},
        {"ImageLast", E::MouseUp, 4, {0, 3, 8, 11}, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.control) + " event " + std::to_string(static_cast<int>(s.event)));
        event(s.control, s.event);
        EXPECT_EQ(form->controls.caption("WaveFormPanel"), std::to_string(s.index));
        EXPECT_EQ(navPictures(), s.pictures);
        if (s.redrawn) {
            // The trace is the selected frame's (record index + 1).
            const auto& points = form->chart.series[SeriesA].points;
            ASSERT_FALSE(points.empty());
            EXPECT_NEAR(points[0].y, taggedY(s.index + 1), 1e-6);
        }
    }
    EXPECT_EQ(form->controls["ImagePrev"].cursor, Cursor::Hand);
    EXPECT_EQ(form->controls["ImageLast"].cursor, Cursor::Default);

    // Leaving the view: panel "0" without the browsing look, all four disabled.
    click("WaveFormPanel");
    EXPECT_FALSE(form->history.WaveStart);
    EXPECT_EQ(panel.caption, "0");
    EXPECT_FALSE(panel.hasColor);
    EXPECT_EQ(panel.bevel, Bevel::None);
    EXPECT_TRUE(panel.hint.empty());
    EXPECT_EQ(navPictures(), (std::array<int, 4>{2, 5, 8, 11}));
    EXPECT_TRUE(form->chart.series[SeriesA].points.empty());
    // Outside the view the buttons still count, but nothing is drawn.
    event("ImageNext", E::MouseUp);
    EXPECT_EQ(panel.caption, "1");
    EXPECT_TRUE(form->chart.series[SeriesA].points.empty());
}

TEST_F(StoredFrames, ChannelSwitchesFollowTheStoredFrameExceptForAUserSwitch)
{
    connectDemo();
    // Channel B is switched on after record 3; the records from the next
    // timebase change on carry it.
    record(12, [this](int n) {
        if (n == 3)
            click("ImageBCheck");
    });
    ASSERT_TRUE(form->history.WaveStart);
    const int newest = form->history.CurrentWaveFrame();
    ASSERT_TRUE(ring().frame(newest).Scope.ChannelB.Active);
    ASSERT_FALSE(ring().frame(0).Scope.ChannelB.Active);
    ASSERT_TRUE(form->chChecked(2));

    // Navigation (mode 5): a frame whose B was off switches B off ...
    event("ImageFirst", ControlEvent::MouseUp);
    EXPECT_FALSE(form->chChecked(2));
    EXPECT_TRUE(form->chart.series[SeriesB].points.empty());
    EXPECT_FALSE(form->chart.series[SeriesA].points.empty());
    EXPECT_EQ(form->Scope.ActiveChannels, 0);
    // ... and one that carries B switches it on again.
    event("ImageLast", ControlEvent::MouseUp);
    EXPECT_TRUE(form->chChecked(2));
    EXPECT_FALSE(form->chart.series[SeriesB].points.empty());
    EXPECT_EQ(form->Scope.ActiveChannels, 1);

    // The user switches B off (mode 4): it stays off although the frame has it.
    click("ImageBCheck");
    EXPECT_FALSE(form->chChecked(2));
    EXPECT_TRUE(form->chart.series[SeriesB].points.empty());
    EXPECT_FALSE(form->chart.series[SeriesA].points.empty());
    EXPECT_EQ(form->chart.series[SeriesA].points.size(),
              static_cast<std::size_t>(framePointCount(ring().frame(newest).Scope)));
}

TEST_F(StoredFrames, RangeChangeRedrawsTheStoredSamplesAtTheNewRange)
{
    connectDemo();
    record(3);
    loop.advance(500); // the channel box rests for 200 ms after a change
    const int before = form->Scope.ChannelA.Index;
    ASSERT_GT(before, 0);
    mouseDown("ImageAMinus");
    // Mode 10 keeps the user's range and draws the stored values with it.
    const int after = form->Scope.ChannelA.Index;
    EXPECT_EQ(after, before - 1);
    EXPECT_EQ(ring().frame(2).Scope.ChannelA.Index, before);
    EXPECT_NEAR(form->chart.series[SeriesA].points[0].y, taggedY(3), 1e-6);
    EXPECT_NEAR(form->rangeOf(1), form->link.AChannelDividersAll[static_cast<std::size_t>(after)], 1e-12);
    // Navigation restores the frame's range.
    event("ImagePrev", ControlEvent::MouseUp);
    EXPECT_EQ(form->Scope.ChannelA.Index, before);
    EXPECT_NEAR(form->chart.series[SeriesA].points[0].y, taggedY(2), 1e-6);
}

TEST_F(StoredFrames, ShiftDragKeepsTheShiftAndNavigationRestoresTheStoredOne)
{
    connectDemo();
    for (bool unipolar : {false, true}) {
        SCOPED_TRACE(unipolar ? "unipolar" : "bipolar");
        if (unipolar) {
            // Frames of a unipolar channel A, whose stored shift is 1280.
            click("WaveFormPanel");
            click("ChABiText");
        }
        record(3);
        event("ImagePrev", ControlEvent::MouseUp);
        ChannelDisplay& d = form->disp.ch[0];
        const double stored = d.shift.total();
        EXPECT_EQ(stored, unipolar ? 1280 : 0);
        const double y0 = form->chart.series[SeriesA].points[0].y;
        d.shift.YShiftCalc += 300; // the drag in progress
        form->history.WaveFormDrawFrame(RedrawShiftDrag);
        EXPECT_NEAR(d.shift.total(), stored + 300, 1e-9);
        EXPECT_NEAR(form->chart.series[SeriesA].points[0].y, y0 - 300, 1e-6);
        event("ImagePrev", ControlEvent::MouseUp);
        event("ImageNext", ControlEvent::MouseUp);
        EXPECT_NEAR(d.shift.total(), stored, 1e-9);
        EXPECT_NEAR(form->chart.series[SeriesA].points[0].y, y0, 1e-6);
    }
}

TEST_F(StoredFrames, SaveDuringAWrappedRunWritesTheOrderedRingAndRestarts)
{
    connectSimulator();
    // Asked for inside a record, the save waits for the loop, which orders
    // the ring first; acquisition stops for it and starts again afterwards.
    files.files.push_back(wfd("during.wfd"));
    record(1005, [this](int n) {
        if (n == 1002) {
            click("ImageSave");
            EXPECT_TRUE(form->requests.raised(Request::SaveCritical));
        }
    });
    EXPECT_EQ(recorded, 1002);
    WaveformReader reader;
    ASSERT_TRUE(reader.open(wfd("during.wfd")));
    EXPECT_EQ(reader.maxWaveForm(), 998);
    for (int k : {0, 1, 500, 998}) {
        T_WaveForm f;
        ASSERT_TRUE(reader.readFrame(k, f));
        EXPECT_EQ(tagOf(f), k + 4) << "frame " << k; // records 4 .. 1002
    }
    // A stop for a modal action leaves the stored-frame view off; the user's
    // stop after the restart makes the history browsable.
    EXPECT_FALSE(form->history.WaveStart);
    ASSERT_TRUE(form->Timer7->enabled());
    bool restarted = false;
    loop.after(600, [this, &restarted] {
        restarted = form->Starting;
        click("ImageStop");
    });
    ASSERT_TRUE(loop.runUntil([this] { return !form->Timer7->enabled() && !form->Starting; }, 20000));
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(form->history.WaveStart);
}

} // namespace
} // namespace orv::testing
