#include "demo/CrankRecording.h"
#include "demo/DemoGenerator.h"
#include "history/WaveformFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

namespace orv {
namespace {

namespace fs = std::filesystem;

// The demo configuration: seven-range identity, all channels ±20 V.
TScope demoScope(std::uint8_t activeChannels, int trigChannel, int tpsIndex = 7)
{
    TScope s;
    s.ActiveChannels = activeChannels;
    s.TPS.TPSIndex = tpsIndex;
    s.Trigger.Channel = static_cast<std::uint8_t>(trigChannel);
    s.Trigger.Slope = 1;
    s.Trigger.Level = 0.3;
    s.Trigger.Mode = 1;
    for (int c = 1; c <= 4; ++c) {
        s.channel(c).Index = 6;
        s.channel(c).ChannelType.Name.setBytes("probe");
    }
    return s;
}

class DemoTest : public ::testing::Test {
protected:
    DemoContext context(TScope& scope)
    {
        DemoContext ctx;
        ctx.Scope = &scope;
        ctx.TrigRFPM = 1;
        ctx.MidleLine = 0;
        ctx.WorkDir = dir_;
        return ctx;
    }
    void SetUp() override
    {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("orv-demo-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir_ / "Demo");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Samples of channel c (1..4) in an interleaved buffer.
    static std::vector<int> channel(const std::vector<std::uint8_t>& data, int c, int n)
    {
        std::vector<int> out;
        for (std::size_t i = static_cast<std::size_t>(c - 1); i < data.size(); i += static_cast<std::size_t>(n))
            out.push_back(data[i]);
        return out;
    }
    fs::path dir_;
    SeededRandom random_{7};
};

TEST_F(DemoTest, RunOneMeasurementDemoValues)
{
    const auto v = RunOneMeasurementDemo(-45);
    EXPECT_DOUBLE_EQ(v[0], 5 * std::sin(-45.0));
    EXPECT_EQ(v[1], -5.0);
    EXPECT_DOUBLE_EQ(v[2], -2.5);
    EXPECT_DOUBLE_EQ(v[3], 1.0);
    EXPECT_EQ(RunOneMeasurementDemo(0)[1], 5.0);
}

TEST_F(DemoTest, LaboratoryPatternAmplitudes)
{
    TScope scope = demoScope(2, 1);
    scope.BufferSize = 40004;
    DemoContext ctx = context(scope);
    DemoGenerator gen(random_);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(gen.FillDemoData(ctx, 40004, data));
    ASSERT_EQ(data.size(), 40004u);
    EXPECT_EQ(gen.Kdata, 3); // 10001 samples per channel
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(scope.channel(c).ChannelType.Name.length, 0) << "probe names are emptied";

    const auto a = channel(data, 1, 4);
    const auto [amin, amax] = std::minmax_element(a.begin(), a.end());
    // 10 V on ±20 V: 63.5 raw units, truncated, less one for the noise.
    EXPECT_GE(*amax, 128 + 61);
    EXPECT_LE(*amax, 128 + 63);
    EXPECT_GE(*amin, 128 - 64);
    EXPECT_LE(*amin, 128 - 61);

    // B: positive pulses of 16 V (101.6 raw) over a base of 0.
    for (int v : channel(data, 2, 4))
        EXPECT_TRUE(v == 127 || v == 128 || v == 228 || v == 229) << v;
    // C: negative-going pulses of 15 V (95.25 raw).
    const auto c = channel(data, 3, 4);
    for (int v : c)
        EXPECT_TRUE(v == 128 || v == 129 || v == 33 || v == 34) << v;
    EXPECT_NE(std::find(c.begin(), c.end(), 33), c.end());
    // D: a triangle of 15 V, from +95 to -95 raw.
    const auto d = channel(data, 4, 4);
    const auto [dmin, dmax] = std::minmax_element(d.begin(), d.end());
    EXPECT_GE(*dmax, 128 + 94);
    EXPECT_LE(*dmin, 128 - 94);
}

TEST_F(DemoTest, OneChannelProducesOnlyChannelA)
{
    TScope scope = demoScope(0, 2); // trigger on B, one channel streamed
    DemoContext ctx = context(scope);
    DemoGenerator gen(random_);
    std::vector<std::uint8_t> data(5001, 0xFF);
    ASSERT_TRUE(gen.FillDemoData(ctx, 5001, data));
    // Only A's sine is there (its samples fill the whole buffer): no byte kept
    // from before, none of the pulse levels of B.
    const auto [mn, mx] = std::minmax_element(data.begin(), data.end());
    EXPECT_LE(*mx, 128 + 63);
    EXPECT_GE(*mx, 128 + 61);
    EXPECT_GE(*mn, 128 - 64);
}

TEST_F(DemoTest, TwoChannelsWithTriggerOnCGenerateNothing)
{
    for (int trig : {3, 4}) {
        TScope scope = demoScope(1, trig);
        DemoContext ctx = context(scope);
        DemoGenerator gen(random_);
        std::vector<std::uint8_t> data(2002, 0xAA);
        ASSERT_TRUE(gen.FillDemoData(ctx, 2002, data));
        EXPECT_EQ(std::count(data.begin(), data.end(), 0xAA), 2002) << trig;
    }
}

TParamSet channelASet(std::uint8_t kind, double fraq, double ampl)
{
    TParamSet s;
    s.FunctType = kind;
    s.syn = true;
    s.step = 1;
    s.number = 1;
    s.fraq = fraq;
    s.ampl = ampl;
    return s;
}

// Negative lobes (runs well below the zero line) in a record.
int negativeLobes(const std::vector<std::uint8_t>& v)
{
    int lobes = 0;
    bool in = false;
    for (std::uint8_t b : v) {
        if (!in && b < 100) {
            ++lobes;
            in = true;
        } else if (in && b >= 128) {
            in = false;
        }
    }
    return lobes;
}

TEST_F(DemoTest, SineHalfWaveSuppression)
{
    TScope scope = demoScope(0, 1);
    DemoContext ctx = context(scope);
    DemoGenerator gen(random_);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(gen.FillDemoData(ctx, 5001, data)); // 5001 samples, Kdata 4: 8 periods of 2 kHz
    TParamSet set = channelASet(SineType, 2000, 10);
    gen.MoreChSine(ctx, set, data);
    EXPECT_EQ(negativeLobes(gen.Data1), 8);

    set.zeronum = 1; // every negative half-wave
    gen.MoreChSine(ctx, set, data);
    EXPECT_EQ(negativeLobes(gen.Data1), 0);
    EXPECT_EQ(*std::min_element(gen.Data1.begin(), gen.Data1.end()), 128);

    set.zeronum = 2; // every second one
    gen.MoreChSine(ctx, set, data);
    EXPECT_EQ(negativeLobes(gen.Data1), 4);

    set.zeronum = 0; // looks ten samples before the record: stays inside it
    gen.MoreChSine(ctx, set, data);
    EXPECT_EQ(negativeLobes(gen.Data1), 8);
}

TEST_F(DemoTest, WindowsReachingPastTheRecordReadAsZeroVolts)
{
    TScope scope = demoScope(0, 1);
    scope.BufferSize = 1001;
    DemoContext ctx = context(scope);
    ctx.MidleLine = -1000;
    DemoGenerator gen(random_);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(gen.FillDemoData(ctx, 1001, data));

    // A pre-trigger longer than the record before the trigger point.
    scope.Trigger.PreTrigger = 1000000;
    gen.MoreChTriangle(ctx, channelASet(TriaType, 4, 15), data);
    ASSERT_NE(gen.first, 0);
    EXPECT_EQ(std::count(data.begin(), data.end(), 128), 1001);

    // A ramp shorter than a sample and a zero frequency do not divide by zero.
    scope.Trigger.PreTrigger = 0;
    scope.BufferSize = 1;
    gen.MoreChTriangle(ctx, channelASet(TriaType, 4, 15), data);
    gen.MoreChSine(ctx, channelASet(SineType, 0, 10), data);
    gen.MoreChPulse(ctx, channelASet(PulseType, 0, 10), data);
    EXPECT_EQ(data.size(), 1001u);
}

TEST_F(DemoTest, TriggerPointIsPlacedAtThePreTrigger)
{
    TScope scope = demoScope(0, 1);
    scope.Trigger.PreTrigger = 1000;
    DemoContext ctx = context(scope);
    ctx.MidleLine = -1000; // every sample lies above the middle line
    DemoGenerator gen(random_);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(gen.FillDemoData(ctx, 5001, data));
    ASSERT_NE(gen.first, 0);
    EXPECT_GE(gen.first, 5001 + 11);
    EXPECT_EQ(gen.pt, gen.first - 1000);
    // The buffer is the long record from first - pre-trigger on.
    for (int i = 0; i < 5001; ++i)
        ASSERT_EQ(data[static_cast<std::size_t>(i)], gen.Data1[static_cast<std::size_t>(gen.pt + i)]) << i;
    // At the trigger point the signal rises through the level (0.3 -> 25.6 raw units).
    const int cur = data[1000];
    const int prev = gen.Data1[static_cast<std::size_t>(gen.first - 12)];
    EXPECT_LT(prev, cur);
    EXPECT_NEAR(cur - 128, 25.6, 2.0);
}

TEST_F(DemoTest, FreeRunningWithoutSlopeStartsAnywhere)
{
    TScope scope = demoScope(0, 1);
    scope.Trigger.Slope = 0;
    DemoContext ctx = context(scope);
    DemoGenerator gen(random_);
    std::vector<int> starts;
    std::vector<std::uint8_t> data;
    for (int run = 0; run < 6; ++run) {
        ASSERT_TRUE(gen.FillDemoData(ctx, 1001, data));
        // Find where the window came from in the long record.
        int start = -1;
        for (int s = 0; s <= 999 && start < 0; ++s)
            if (std::equal(data.begin(), data.end(), gen.Data1.begin() + s))
                start = s;
        ASSERT_GE(start, 0);
        starts.push_back(start);
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_GT(std::unique(starts.begin(), starts.end()) - starts.begin(), 3);
}

TEST_F(DemoTest, LevelZeroAcceptsARisingSampleBelowTheMiddleLine)
{
    TScope scope = demoScope(0, 1);
    DemoContext ctx = context(scope);
    ctx.MidleLine = 1000; // no sample reaches it
    std::vector<std::uint8_t> data;
    {
        scope.Trigger.Level = 0.3;
        DemoGenerator gen(random_);
        gen.FillDemoData(ctx, 5001, data);
        EXPECT_EQ(gen.first, 0);
    }
    {
        scope.Trigger.Level = 0.0;
        DemoGenerator gen(random_);
        gen.FillDemoData(ctx, 5001, data);
        ASSERT_NE(gen.first, 0);
        EXPECT_LT(gen.Data1[static_cast<std::size_t>(gen.first - 12)], gen.Data1[static_cast<std::size_t>(gen.first)]);
    }
}

TEST_F(DemoTest, FallingModesFindAFallingEdge)
{
    for (int mode : {2, 4}) {
        TScope scope = demoScope(0, 1);
        scope.Trigger.Slope = 2;
        scope.Trigger.Level = mode == 2 ? 0.3 : -0.3;
        DemoContext ctx = context(scope);
        ctx.TrigRFPM = mode;
        ctx.MidleLine = mode == 2 ? -1000 : 1000;
        DemoGenerator gen(random_);
        std::vector<std::uint8_t> data;
        gen.FillDemoData(ctx, 5001, data);
        ASSERT_NE(gen.first, 0) << mode;
        EXPECT_GT(gen.Data1[static_cast<std::size_t>(gen.first - 12)], gen.Data1[static_cast<std::size_t>(gen.first)]);
    }
}

// Runs of one level in a record of high (above 140) and low samples.
std::vector<std::pair<bool, int>> runs(const std::vector<std::uint8_t>& v)
{
    std::vector<std::pair<bool, int>> out;
    for (std::uint8_t b : v) {
        const bool high = b > 140;
        if (out.empty() || out.back().first != high)
            out.push_back({high, 0});
        ++out.back().second;
    }
    return out;
}

TEST_F(DemoTest, CkpHallTeethMissingTeethAndTail)
{
    TScope scope = demoScope(2, 1, 14); // four channels, 200 ms
    scope.ChannelA.ChannelType.InternalName.setBytes("CKP Hall");
    DemoContext ctx = context(scope);
    ctx.AutomotiveButtonDown = true;
    ctx.ButtonSensorsDown = true;
    DemoGenerator gen(random_);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(gen.FillDemoData(ctx, 40004, data));
    EXPECT_EQ(scope.ChannelA.ChannelType.Name.bytes(), "probe"); // a preset keeps the probe names

    // B to D are flat.
    for (int c = 2; c <= 4; ++c)
        for (int v : channel(data, c, 4))
            ASSERT_TRUE(v == 127 || v == 128) << c;

    // Channel A: P = 10000.75 / (200000 * 300 / 1e6) = 166.7 samples per period,
    // teeth of half a period (5 V: 31 raw units above the base).
    const auto a = channel(data, 1, 4);
    for (int v : a)
        ASSERT_TRUE(v == 127 || v == 128 || v == 158 || v == 159) << v;

    // Regenerate channel A alone to see a long stretch of its record.
    TScope one = scope;
    one.ActiveChannels = 0;
    DemoContext ctx1 = context(one);
    ctx1.AutomotiveButtonDown = ctx1.ButtonSensorsDown = true;
    DemoGenerator genA(random_);
    ASSERT_TRUE(genA.FillDemoData(ctx1, 10001, data));
    const auto r = runs(genA.Data1);
    const double P = 10000.0 / 60.0;
    // Find the long high levels (the 4-period pulses) and look at what lies between them.
    std::vector<std::size_t> longs;
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].first && r[i].second > 3 * P)
            longs.push_back(i);
    ASSERT_GE(longs.size(), 3u);
    for (std::size_t j = 1; j < longs.size(); ++j) {
        const std::size_t from = longs[j - 1], to = longs[j];
        EXPECT_NEAR(r[from].second, 4 * P, 2 * P / 10) << "long pulse of 4 periods";
        int teeth = 0;
        for (std::size_t i = from + 1; i < to; ++i)
            if (r[i].first) {
                ++teeth;
                EXPECT_NEAR(r[i].second, P / 2, 3) << "tooth width";
            }
        EXPECT_EQ(teeth, 22);
        // Before the long pulse: the rest of the last tooth's period, two missing
        // teeth and a low period that ends 2 samples after the period end.
        ASSERT_FALSE(r[to - 1].first);
        EXPECT_NEAR(r[to - 1].second, 3 * P + 2, 4);
    }
}

TEST_F(DemoTest, GetDataFromFileReplaysTheSecondFrame)
{
    const auto frames = makeDemoRecording();
    ASSERT_GE(frames.size(), 3u);
    ASSERT_TRUE(writeWaveformFile(dir_ / "Demo" / "test1.wfd", frames));

    TScope scope = demoScope(0, 1);
    DemoContext ctx = context(scope);
    DemoGenerator gen(random_);
    gen.DataSize = 5001;
    gen.Kdata = 4;
    ASSERT_TRUE(gen.GetDataFromFile(ctx, "test1.wfd"));
    const auto& a = frames[1].ChAData;
    const int B1 = frames[1].Scope.BufferSize;
    const int span = 5000 * 4;
    const int h = span / 2;
    // Compressed by two: element i is sample 2i of the periodic copy.
    for (int i = 0; i < B1 / 2; ++i)
        ASSERT_EQ(gen.RData[static_cast<std::size_t>(i)], a.sample(static_cast<std::size_t>(2 * i))) << i;
    // Past the first pass the copy starts again at sample 1: sample 1 + (2i - 1) mod (B1 - 1).
    for (int i = B1 / 2; i <= h; i += 97)
        ASSERT_EQ(gen.RData[static_cast<std::size_t>(i)],
                  a.sample(static_cast<std::size_t>(1 + (2 * i - 1) % (B1 - 1)))) << i;
    // Then doubled.
    for (int i = h; i <= span; i += 101)
        ASSERT_EQ(gen.RData[static_cast<std::size_t>(i)], gen.RData[static_cast<std::size_t>(i - h)]) << i;
}

TEST_F(DemoTest, GetDataFromFileNeedsThreeFrames)
{
    auto frames = makeDemoRecording();
    frames.resize(2);
    ASSERT_TRUE(writeWaveformFile(dir_ / "Demo" / "two.wfd", frames));
    TScope scope = demoScope(0, 1);
    DemoContext ctx = context(scope);
    DemoGenerator gen(random_);
    gen.DataSize = 5001;
    gen.Kdata = 4;
    EXPECT_FALSE(gen.GetDataFromFile(ctx, "two.wfd"));
    EXPECT_FALSE(gen.GetDataFromFile(ctx, "missing.wfd"));
    EXPECT_EQ(std::count(gen.RData.begin(), gen.RData.end(), 0.0), static_cast<long>(gen.RData.size()));
}

TEST_F(DemoTest, CkpInductiveReplaysTheRecordingOrAFlatLine)
{
    TScope scope = demoScope(0, 1, 12);
    scope.BufferSize = 5001;
    scope.ChannelA.Index = 5;
    scope.ChannelA.ChannelType.InternalName.setBytes("CKP Inductive");
    DemoContext ctx = context(scope);
    ctx.AutomotiveButtonDown = ctx.ButtonSensorsDown = true;
    std::vector<std::uint8_t> data;
    {
        DemoGenerator gen(random_);
        ASSERT_TRUE(gen.FillDemoData(ctx, 5001, data));
        for (std::uint8_t v : data)
            ASSERT_TRUE(v == 127 || v == 128) << "no recording: a flat line";
    }
    ASSERT_TRUE(writeWaveformFile(dir_ / "Demo" / "test1.wfd", makeDemoRecording()));
    DemoGenerator gen(random_);
    ASSERT_TRUE(gen.FillDemoData(ctx, 5001, data));
    const auto [mn, mx] = std::minmax_element(data.begin(), data.end());
    EXPECT_GT(*mx, 128 + 40);
    EXPECT_LT(*mn, 128 - 40);
    EXPECT_NE(gen.first, 0);
}

TEST_F(DemoTest, SameSeedSameBytes)
{
    TScope s1 = demoScope(2, 1), s2 = demoScope(2, 1);
    DemoContext c1 = context(s1), c2 = context(s2);
    SeededRandom r1(99), r2(99);
    DemoGenerator g1(r1), g2(r2);
    std::vector<std::uint8_t> d1, d2;
    g1.FillDemoData(c1, 4004, d1);
    g2.FillDemoData(c2, 4004, d2);
    EXPECT_EQ(d1, d2);
}

} // namespace
} // namespace orv
