/*
 * Tests the frame ring through `record`, which plays the acquisition side: it fills the staging
 * samples and then appends. Each frame is tagged with its sequence number in TimeLimit, in channel
 * A's samples (seq + 1), in B's DC offset and in C's YZero. That lets every check trace a slot
 * back to the append that wrote it, covering wrap-around, reordering with ArrangeWave, suppression
 * while a file is shown, storage reuse, counter restart and file loading.
 */
#include "history/FrameHistory.h"

#include "HistoryFixtures.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The acquisition side of one record: samples into the staging frame, then the hand-off.
FrameHistory::AppendStep record(FrameHistory& h, int seq, int samples = 50, bool waveOpened = false)
{
    TScope scope;
    scope.TimeLimit = seq; // tags the frame
    scope.BufferSize = samples;
    for (int i = 0; i < samples; ++i)
        h.WaveFormData.ChAData.setSample(static_cast<std::size_t>(i), seq + 1.0);
    std::array<ChannelDisplay, 4> display{};
    // The tests below show display[1] ending up as ChBData.DCOffset and display[2].shift as
    // ChCData.YShift.
    display[1].DCOffset = seq;
    display[2].shift.YZero = -seq;
    return h.append(scope, display, waveOpened);
}

TEST(FrameHistory, WrapsAfter999FramesAndOrdersOldestFirst)
{
    FrameHistory h;
    h.resetRun();
    // 1500 appends: the first 999 fill slots 0..998 and report their own index as the panel value.
    // The rest wrap and report none.
    for (int seq = 0; seq < 1500; ++seq) {
        const auto step = record(h, seq);
        ASSERT_TRUE(step.stored);
        if (seq < 999) {
            ASSERT_TRUE(step.panelValue.has_value());
            EXPECT_EQ(*step.panelValue, seq);
        } else {
            EXPECT_FALSE(step.panelValue.has_value()) << seq; // the panel keeps showing 998
        }
    }
    EXPECT_EQ(h.LastSavedWaveFrame, 998);
    // Append 1499 is the 501st after the wrap, so it went to slot 1499 - 999 = 500.
    EXPECT_EQ(h.CurrentWaveFrame, 1499 - 999);
    EXPECT_EQ(h.slotCount(), 999); // slot 999 is never written

    h.ArrangeWave();
    // After reordering, the oldest frame held is at index 0: seq 1499 - 998 = 501. The newest,
    // 1499, is at 998.
    EXPECT_EQ(h.CurrentWaveFrame, 998);
    for (int i = 0; i <= 998; ++i) {
        const T_WaveForm& f = h.frame(i);
        const int seq = 1499 - 998 + i;
        ASSERT_EQ(f.Scope.TimeLimit, seq) << i;
        EXPECT_EQ(f.ChAData.sample(0), seq + 1.0);
        EXPECT_EQ(f.ChBData.DCOffset, seq);
        EXPECT_EQ(f.ChCData.YShift.YZero, -seq);
    }
    // Ordering twice changes nothing.
    h.ArrangeWave();
    EXPECT_EQ(h.frame(0).Scope.TimeLimit, 501);
    EXPECT_EQ(h.frames().size(), 999u);
}

TEST(FrameHistory, UnwrappedRunKeepsItsOrder)
{
    FrameHistory h;
    // Without a wrap, the slot order already runs oldest to newest, so ArrangeWave leaves seq 0..2
    // at indices 0..2.
    for (int seq = 0; seq < 3; ++seq)
        record(h, seq);
    h.ArrangeWave();
    EXPECT_EQ(h.CurrentWaveFrame, 2);
    ASSERT_EQ(h.frames().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(h.frames()[static_cast<std::size_t>(i)].Scope.TimeLimit, i);
}

TEST(FrameHistory, ShownFileSuppressesStoringButTheCounterStillShows)
{
    FrameHistory h;
    record(h, 7);
    // With a file shown, the frame is not stored, yet the panel still gets 1, the next counter
    // value. Slot 0 keeps seq 7.
    const auto step = record(h, 8, 50, /*waveOpened=*/true);
    EXPECT_FALSE(step.stored);
    ASSERT_TRUE(step.panelValue.has_value());
    EXPECT_EQ(*step.panelValue, 1);
    EXPECT_EQ(h.CurrentWaveFrame, 0);
    EXPECT_EQ(h.frame(0).Scope.TimeLimit, 7);
}

TEST(FrameHistory, StoresOnlyWrittenSamplesAndReusesSlotStorage)
{
    FrameHistory h;
    // Only channel A is written, so B's sample vector stays empty: storage is sized by the samples
    // actually set.
    record(h, 1, 5001);
    EXPECT_EQ(h.frame(0).ChAData.ChData.size(), 5001u);
    EXPECT_TRUE(h.frame(0).ChBData.ChData.empty());
    for (int seq = 2; seq <= 999; ++seq)
        record(h, seq, 5001);
    const double* storage = h.frame(0).ChAData.ChData.data();
    const std::size_t capacity = h.frame(0).ChAData.ChData.capacity();
    // The data pointer and capacity compared next show that slot 0's vector is reused in place,
    // not reallocated.
    record(h, 1000, 5001); // wraps into slot 0
    EXPECT_EQ(h.CurrentWaveFrame, 0);
    EXPECT_EQ(h.frame(0).Scope.TimeLimit, 1000);
    EXPECT_EQ(h.frame(0).ChAData.ChData.data(), storage);
    EXPECT_EQ(h.frame(0).ChAData.ChData.capacity(), capacity);
    // One channel of 5001 samples per frame: 999 frames hold 999 * 5001 doubles.
    EXPECT_EQ(h.sampleBytes(), 999u * 5001u * sizeof(double));
}

// Seq 0..998 fill slots 0..998, and seq 999 wraps into slot 0. After the restart, 5000 and 5001 go
// to slots 0 and 1. Arranged, slots 2..998 (seq 2..998) come first at indices 0..996, then 5000
// and 5001.
TEST(FrameHistory, ContinuousRestartAfterWrapKeepsOlderFramesBehindNewOnes)
{
    FrameHistory h;
    for (int seq = 0; seq < 1000; ++seq) // wrapped once: frame 999 went to slot 0
        record(h, seq);
    EXPECT_EQ(h.LastSavedWaveFrame, 998);
    h.restartCounter(); // a timebase change in the continuous mode
    record(h, 5000);
    record(h, 5001);
    EXPECT_EQ(h.CurrentWaveFrame, 1);
    h.ArrangeWave();
    EXPECT_EQ(h.CurrentWaveFrame, 998);
    EXPECT_EQ(h.frame(0).Scope.TimeLimit, 2);   // the oldest frame still held
    EXPECT_EQ(h.frame(996).Scope.TimeLimit, 998);
    EXPECT_EQ(h.frame(997).Scope.TimeLimit, 5000);
    EXPECT_EQ(h.frame(998).Scope.TimeLimit, 5001);
}

TEST(FrameHistory, LoadedFramesReplaceTheRingFromIndexZero)
{
    FrameHistory h;
    for (int seq = 0; seq < 5; ++seq)
        record(h, seq);
    std::vector<T_WaveForm> file{testing::makeFrame(70), testing::makeFrame(71)};
    // Two loaded frames occupy slots 0 and 1 and set the current index to 1. frames() then reports
    // 2, while slot 2 still holds seq 2 from before.
    h.loadFrames(std::move(file));
    EXPECT_EQ(h.CurrentWaveFrame, 1);
    EXPECT_EQ(h.frame(1).Scope.TimeLimit, 71);
    EXPECT_EQ(h.frames().size(), 2u);
    EXPECT_EQ(h.frame(2).Scope.TimeLimit, 2); // older content stays until overwritten
    EXPECT_EQ(h.frame(-1).Scope.TimeLimit, 0); // out of range reads as an empty frame
    EXPECT_EQ(h.frame(5000).Scope.TimeLimit, 0);
}

} // namespace
} // namespace orv
