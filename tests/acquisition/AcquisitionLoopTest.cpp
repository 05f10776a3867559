#include "tests/acquisition/ScopeFormFixture.h"

namespace orv::testing {
namespace {

class Acquisition : public ScopeFormFixture {
protected:
    // Runs acquisition until `stopAfter` ms of virtual time have passed, then
    // presses Stop; returns when the Start handler has returned.
    void runFor(std::uint64_t stopAfterMs)
    {
        loop.after(stopAfterMs, [this] { click("ImageStop"); });
        click("ImageStart");
    }
    int count(const char* code) const { return sim->count(code); }
};

TEST_F(Acquisition, RecordsAreReadInChunksDrawnAndStored)
{
    ASSERT_TRUE(connectToSimulator());
    const std::size_t before = sim->received().size();
    runFor(50);

    EXPECT_FALSE(form->Starting);
    EXPECT_TRUE(form->controls.visible("ImageStart"));
    EXPECT_FALSE(form->controls.visible("ImageStop"));
    EXPECT_TRUE(form->Timer6->enabled());

    // One channel of 5001 samples: RM, then GB 0/1400, 1400/1400, 2800/1400, 4200/801.
    const auto& all = sim->received();
    std::size_t rm = before;
    while (rm < all.size() && all[rm].code != "RM")
        ++rm;
    ASSERT_LT(rm + 4, all.size());
    struct Chunk { int start, size; };
    const Chunk expected[] = {{0, 1400}, {1400, 1400}, {2800, 1400}, {4200, 801}};
    for (int i = 0; i < 4; ++i) {
        const auto& c = all[rm + 1 + static_cast<std::size_t>(i)];
        ASSERT_EQ(c.code, "GB");
        ASSERT_EQ(c.params.size(), 4u);
        EXPECT_EQ(c.params[0] * 256 + c.params[1], expected[i].start);
        EXPECT_EQ(c.params[2] * 256 + c.params[3], expected[i].size);
    }

    // The trace of channel A holds the record; the other channels are empty.
    EXPECT_EQ(form->chart.series[SeriesA].count(), 5001u);
    EXPECT_EQ(form->chart.series[SeriesB].count(), 0u);
    for (const auto& p : form->chart.series[SeriesA].points) {
        ASSERT_GE(p.y, -1.0);
        ASSERT_LE(p.y, 2561.0);
    }
    // Frames were stored and the history became browsable at the newest one.
    const int frames = count("RM");
    EXPECT_GE(frames, 2);
    EXPECT_TRUE(form->history.WaveStart);
    EXPECT_EQ(form->history.CurrentWaveFrame(), frames - 1);
    EXPECT_EQ(form->controls.caption("WaveFormPanel"), std::to_string(frames - 1));
}

TEST_F(Acquisition, TimebaseChangeWhileRunningTakesEffectBetweenRecords)
{
    ASSERT_TRUE(connectToSimulator());
    // Step 7 -> 8 in the middle of the run: deferred, then sent between two records.
    std::size_t atClick = 0;
    loop.after(300, [this, &atClick] {
        atClick = sim->received().size();
        mouseDown("ImageTimePlus");
        EXPECT_TRUE(form->requests.raised(Request::TPSChangeCritical));
        EXPECT_EQ(sim->received().size(), atClick); // nothing sent inside the record
    });
    runFor(600);
    EXPECT_EQ(form->Scope.TPS.TPSIndex, 8);
    EXPECT_EQ(form->controls.caption("TPSText"), "2ms");

    const auto codes = commandsSince(atClick);
    const auto ss = std::find(codes.begin(), codes.end(), "SS");
    ASSERT_NE(ss, codes.end());
    // The record in flight was finished first, and records went on after the change.
    EXPECT_NE(std::find(codes.begin(), ss, "GB"), ss);
    EXPECT_NE(std::find(ss, codes.end(), "RM"), codes.end());
    const auto& params = sim->received()[atClick + static_cast<std::size_t>(ss - codes.begin())].params;
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[2] * 256 + params[3], 500); // 500 ns per sample at 2 ms
}

TEST_F(Acquisition, StartWhileStoppingSchedulesARestart)
{
    ASSERT_TRUE(connectToSimulator());
    bool restarted = false;
    loop.after(500, [this] {
        click("ImageStop");
        EXPECT_TRUE(form->Stopping);
        click("ImageStart"); // the loop is still winding down
        EXPECT_TRUE(form->Timer7->enabled());
    });
    loop.after(3000, [this, &restarted] {
        restarted = form->Starting;
        click("ImageStop");
    });
    click("ImageStart");
    // The first loop returned; the restart timer started the second one, which
    // the scripted stop ended.
    ASSERT_TRUE(loop.runUntil([this] { return !form->Starting && !form->Timer7->enabled(); }, 10000));
    EXPECT_TRUE(restarted);
}

TEST_F(Acquisition, CloseWhileRunningWaitsForTheLoop)
{
    ASSERT_TRUE(connectToSimulator());
    bool refused = false;
    loop.after(600, [this, &refused] { refused = !form->closeQuery(); });
    click("ImageStart");
    EXPECT_TRUE(refused);
    ASSERT_TRUE(loop.runUntil([this] { return form->controls.windowCloseRequested; }, 3000));
    EXPECT_TRUE(form->closeAllowed);
    EXPECT_FALSE(form->DisconnectError);
    EXPECT_EQ(form->controls.windowCaption, "Orvento 3 Disconnected");
}

TEST_F(Acquisition, ConnectionResetDuringARecordEndsDisconnected)
{
    sim::SimOptions options;
    ASSERT_TRUE(connectToSimulator(options));
    loop.after(800, [this] { sim->stop(); });
    click("ImageStart"); // returns once the link failed
    EXPECT_FALSE(form->Starting);
    EXPECT_FALSE(form->ScopeConnected);
    EXPECT_EQ(form->controls.windowCaption, "Orvento 3 Disconnected");
    EXPECT_EQ(form->controls.picture("ImageDisconnected"), 4);
    EXPECT_TRUE(form->controls.visible("ImageStart"));
}

TEST_F(Acquisition, SilentInstrumentTimesOutAndTheAttemptsResume)
{
    sim::SimOptions options;
    options.faults.delayMs["RM"] = 20000; // longer than the 15 s the measurement may take
    ASSERT_TRUE(connectToSimulator(options));
    click("ImageStart");
    EXPECT_FALSE(form->Starting);
    EXPECT_FALSE(form->ScopeConnected);
    EXPECT_TRUE(form->Timer5->enabled());
}

TEST_F(Acquisition, RingWrapsAfter999FramesAndIsOrderedAfterTheStop)
{
    ASSERT_TRUE(connectToSimulator());
    int frames = 0;
    // Stop after 1005 records.
    form->buffers.measureRecordEnd = [this, &frames] {
        if (++frames == 1005)
            click("ImageStop");
    };
    click("ImageStart");
    EXPECT_EQ(form->history.LastSavedWaveFrame(), 998);
    EXPECT_EQ(form->history.CurrentWaveFrame(), 998);
    EXPECT_EQ(form->controls.caption("WaveFormPanel"), "998");
}

} // namespace
} // namespace orv::testing

namespace orv::testing {
namespace {

using DemoSource = ScopeFormFixture;

TEST_F(DemoSource, DemoOptionConnectsAtOnceAndDrawsTheLaboratoryPattern)
{
    createForm(deadPort(), /*demo=*/true);
    ASSERT_TRUE(loop.runUntil([this] { return form->ScopeConnected; }, 3000));
    EXPECT_TRUE(form->DemoMode);
    EXPECT_TRUE(dialogs.asked.empty()); // no connection attempts, no question
    EXPECT_EQ(form->controls.windowCaption, "Orvento 3   ZEFA  SN:DEMO MODE");
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(form->link.CurrentchannelDividers[static_cast<std::size_t>(k)].ChannelValue, 20.0) << k;
    EXPECT_EQ(form->link.GetRealValue(1, 0), -20.0);

    loop.after(300, [this] { click("ImageStop"); });
    click("ImageStart");
    // Channel A (a sine of 10 V on the ±20 V range) swings across its axis.
    const auto& points = form->chart.series[SeriesA].points;
    ASSERT_EQ(points.size(), static_cast<std::size_t>(form->Scope.BufferSize));
    double lo = 2560, hi = 0;
    for (const auto& p : points) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    EXPECT_NEAR(lo, 1280 - 640, 60);
    EXPECT_NEAR(hi, 1280 + 640, 60);
    EXPECT_TRUE(form->history.WaveStart);
}

TEST_F(DemoSource, UninterruptedModeRollsSingleMeasurements)
{
    createForm(deadPort(), /*demo=*/true);
    ASSERT_TRUE(loop.runUntil([this] { return form->ScopeConnected; }, 3000));
    form->Scope.ScopeMode = CONTINUOUS;
    form->Scope.TPS.TPSIndex = 0; // "2s": 60 points per screen, 30 points a second
    loop.advance(300);            // the channel box rests after the last change
    form->timebase.TPSChange();
    EXPECT_EQ(form->Meas1Max, 60);

    loop.after(1000, [this] { click("ImageStop"); });
    click("ImageStart");
    // About 30 points have rolled in from the right; the rest of the screen is empty.
    const auto& points = form->chart.series[SeriesA].points;
    ASSERT_EQ(points.size(), 60u);
    const auto drawn = std::count_if(points.begin(), points.end(), [](const ChartPoint& p) { return !p.null; });
    EXPECT_NEAR(static_cast<double>(drawn), 30, 3);
    EXPECT_TRUE(points.front().null);
    EXPECT_FALSE(points.back().null);
}

} // namespace
} // namespace orv::testing
