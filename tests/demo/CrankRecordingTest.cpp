#include "demo/CrankRecording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace orv {
namespace {

// Tooth swings crossing zero upwards, in one frame's channel A.
int upwardCrossings(const std::vector<double>& v, double threshold)
{
    int n = 0;
    bool below = v.front() < -threshold;
    for (double x : v) {
        if (below && x > threshold) {
            ++n;
            below = false;
        } else if (x < -threshold) {
            below = true;
        }
    }
    return n;
}

TEST(CrankRecording, ThreeSpeedsWithRisingAmplitudeAnd58TeethPerTurn)
{
    const auto frames = makeDemoRecording();
    ASSERT_GE(frames.size(), 3u);
    double lastPeak = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const T_WaveForm& f = frames[k];
        EXPECT_EQ(f.Scope.BufferSize, kCrankSamples);
        EXPECT_EQ(f.Scope.ActiveChannels, 0);
        EXPECT_TRUE(f.Scope.ChannelA.Active);
        EXPECT_FALSE(f.Scope.ChannelB.Active);
        ASSERT_EQ(f.ChAData.ChData.size(), static_cast<std::size_t>(kCrankSamples));
        const auto& v = f.ChAData.ChData;
        const double peak = *std::max_element(v.begin(), v.end());
        EXPECT_GT(peak, lastPeak) << "amplitude rises with speed";
        EXPECT_LT(peak, 10.0) << "fits the ±10 V range";
        lastPeak = peak;
        // k + 1 wheel turns per frame, 58 teeth each.
        const int turns = static_cast<int>(k) + 1;
        EXPECT_NEAR(upwardCrossings(v, 0.3 * peak), 58 * turns, 1) << "frame " << k;
    }
}

TEST(CrankRecording, GapIsFlatAndFramedByLargerSwings)
{
    const double a = 1.0;
    const double pitch = 6.0;
    // Middle of the gap (positions 58 and 59): nearly nothing.
    EXPECT_LT(std::abs(crankVolts(58.5 * pitch, a)), 0.05);
    // An ordinary tooth swings about the amplitude, the teeth at the gap further.
    double ordinary = 0, edge = 0;
    for (double d = 20 * pitch; d < 21 * pitch; d += 0.05)
        ordinary = std::max(ordinary, std::abs(crankVolts(d, a)));
    for (double d = 57 * pitch; d < 58 * pitch; d += 0.05)
        edge = std::max(edge, std::abs(crankVolts(d, a)));
    EXPECT_GT(edge, ordinary * 1.05);
    // The wheel turns over seamlessly.
    EXPECT_NEAR(crankVolts(1.0, a), crankVolts(361.0, a), 1e-12);
}

} // namespace
} // namespace orv
