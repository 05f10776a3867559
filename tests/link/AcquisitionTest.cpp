// Measuring, reading records, splitting them into channels and converting raw
// samples to volts.
#include "LinkFixture.h"

#include "link/ScopeTables.h"

using namespace orv;
using namespace orv::testing;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Adds range() to LinkFixture; channels are numbered 1 to 4, and only the full-scale value is set,
// with range index 0.
class Acquisition : public LinkFixture {
protected:
    // Confirmed range of channel k by its full-scale value.
    void range(int k, double fullScale) { link.CurrentchannelDividers[k] = {0, fullScale}; }
};
} // namespace

TEST_F(Acquisition, RunMeasurementReadsTheStatusOnlyFromASevenByteReply)
{
    // A status is taken only from a reply with exactly one data byte; empty or two-byte data still
    // succeed but give status 0.
    const std::pair<Bytes, std::uint8_t> cases[] = {{{1}, 1}, {{}, 0}, {{1, 1}, 0}};
    for (const auto& [data, status] : cases) {
        peer.replies["RM"] = data;
        // Preset to 7, so an output left untouched would show.
        std::uint8_t s = 7;
        EXPECT_TRUE(link.RunMeasurement(s, err));
        EXPECT_EQ(s, status);
    }
}

TEST_F(Acquisition, RunMeasurementWaitsUpToFifteenSeconds)
{
    // The reply arrives 100 ms before the 15 s limit, and the virtual clock shows that the call
    // returned as soon as it came.
    peer.respond = [&](const Command& c) { peer.sendLater(14900, replyFrame(c.code, {1})); };
    std::uint8_t s = 0;
    EXPECT_TRUE(link.RunMeasurement(s, err));
    EXPECT_EQ(s, 1);
    EXPECT_EQ(loop.tickCount(), 14900u);
}

TEST_F(Acquisition, GetBufferTakesTheDataAfterTheEcho)
{
    peer.respond = [&](const Command& c) {
        Bytes data = c.params; // the four parameter bytes come back first
        for (int i = 0; i < 1400; ++i)
            data.push_back(static_cast<std::uint8_t>(i));
        peer.send(replyFrame("GB", data));
    };
    // The preset contents are replaced, not appended to.
    Bytes data{9, 9};
    int len = -1;
    ASSERT_TRUE(link.GetBuffer(2800, 1400, err, len, data));
    // 2800 and 1400 go out as big-endian 16-bit words, 0x0AF0 and 0x0578.
    EXPECT_EQ(peer.received[0].params, (Bytes{0x0A, 0xF0, 0x05, 0x78}));
    // The length counts only the data after the four echoed bytes.
    EXPECT_EQ(len, 1400);
    ASSERT_EQ(data.size(), 1400u);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[1399], static_cast<std::uint8_t>(1399));
}

TEST_F(Acquisition, GetBufferWithoutDataFails)
{
    struct Case {
        Bytes data;
        bool ok;
        int len;
    } cases[] = {{{0, 0, 5, 0x78}, false, 0}, {{0, 0, 5, 0x78, 42}, true, 1}, {{}, false, 0}};
    // Four echoed bytes with no data fail; one byte after them is enough; an empty reply fails.
    for (const auto& c : cases) {
        peer.replies["GB"] = c.data;
        Bytes data{1, 2, 3};
        int len = -1;
        EXPECT_EQ(link.GetBuffer(0, 1400, err, len, data), c.ok);
        EXPECT_EQ(len, c.len);
        EXPECT_EQ(data.size(), static_cast<std::size_t>(c.len));
    }
    peer.replies["GB"] = {};
    peer.respond = [&](const Command&) {}; // silence: 10 s time-out
    Bytes data{1};
    int len = -1;
    const auto t0 = loop.tickCount();
    EXPECT_FALSE(link.GetBuffer(0, 1400, err, len, data));
    // With no reply the call gives up after exactly 10 s of virtual time, clears the output and
    // sets the length to 0.
    EXPECT_EQ(loop.tickCount() - t0, 10000u);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(len, 0);
}

TEST_F(Acquisition, RunOneMeasurementConvertsOneSamplePerChannel)
{
    setSevenRange();
    link.FillDemoCalibration();
    for (int k = 1; k <= 4; ++k)
        range(k, 20.0);
    // With identity calibration and full scale 20, volts = (raw − 128) / 128 × 20: 0 → −20, 128 →
    // 0, 255 → 127/128 × 20 = 19.84375, 64 → −10.
    peer.replies["R1"] = {0, 128, 255, 64};
    double v[4] = {1, 1, 1, 1};
    ASSERT_TRUE(link.RunOneMeasurement(v[0], v[1], v[2], v[3], err));
    EXPECT_EQ(v[0], -20.0);
    EXPECT_EQ(v[1], 0.0);
    EXPECT_EQ(v[2], 19.84375);
    EXPECT_EQ(v[3], -10.0);

    peer.replies["R1"] = {};
    peer.respond = [&](const Command&) {}; // no reply within 2.5 s
    const auto t0 = loop.tickCount();
    EXPECT_FALSE(link.RunOneMeasurement(v[0], v[1], v[2], v[3], err));
    // The single-shot measurement waits 2.5 s, then fails and zeroes its outputs.
    EXPECT_EQ(loop.tickCount() - t0, 2500u);
    EXPECT_EQ(v[0], 0.0);
}

TEST(GetData, SplitsByLayout)
{
    // Byte i holds i % 251, so each expected sample can be found from its source position.
    Bytes data(2000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i % 251);
    struct Case {
        const char* name;
        std::uint8_t mode;
        int code;
        int d;
        std::array<int, 4> len;
        std::array<int, 4> first; // index into data of each channel's first sample
        std::array<int, 4> step;
    } cases[] = {
        {"one channel", UNIVERSAL_SCOPE, 1, 2000, {2000, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}},
        {"two channels, odd length", UNIVERSAL_SCOPE, 2, 5, {2, 2, 0, 0}, {0, 1, 0, 0}, {2, 2, 0, 0}},
        {"four channels", CONTINUOUS, 3, 2000, {500, 500, 500, 500}, {0, 1, 2, 3}, {4, 4, 4, 4}},
        {"code 4 is four channels too", UNIVERSAL_SCOPE, 4, 11, {2, 2, 2, 2}, {0, 1, 2, 3}, {4, 4, 4, 4}},
        {"distributor blocks", DISTRIBUTOR_DI, 1, 2000, {500, 500, 500, 500}, {0, 500, 1000, 1500}, {1, 1, 1, 1}},
        {"distributor, odd length", DISTRIBUTOR_CONVENTIONAL, 3, 7, {1, 1, 1, 1}, {0, 1, 2, 3}, {1, 1, 1, 1}},
        {"no layout for code 5", UNIVERSAL_SCOPE, 5, 2000, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"nothing", UNIVERSAL_SCOPE, 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // Code 2 interleaves two channels and codes 3 and 4 interleave four; channel k starts at byte
    // k, with a stride equal to the channel count. Odd lengths drop the tail (5 / 2 = 2, 11 / 4 =
    // 2). Distributor modes instead cut the buffer into four consecutive blocks of d / 4, for
    // codes 1 and 3 alike.
    for (const auto& c : cases) {
        TChannelData ch[4];
        // Channel D starts with stale data, so the cases with no output show that GetData clears
        // every channel.
        ch[3].DataLen = 9;
        ch[3].Data.assign(9, 1);
        GetData(c.mode, c.code, c.d, data.data(), ch[0], ch[1], ch[2], ch[3]);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(ch[k].DataLen, c.len[k]) << c.name << " ch" << k + 1;
            ASSERT_EQ(ch[k].Data.size(), static_cast<std::size_t>(c.len[k])) << c.name;
            for (int i = 0; i < c.len[k]; ++i)
                ASSERT_EQ(ch[k].Data[i], data[c.first[k] + i * c.step[k]]) << c.name << " ch" << k + 1 << " #" << i;
        }
    }
}

TEST(Conversion, RawSamplesToVolts)
{
    VirtualEventLoop loop;
    PosixTcpClient client;
    ScopeLink link(loop, client);
    struct Case {
        const char* name;
        std::uint8_t device;
        double fullScale;
        TCalibration cal; // for the range of that full scale
        int range;
        std::uint8_t raw;
        double volts;
    } cases[] = {
        {"demo -FS", 132, 20.0, {1, 6, 1.0, 0.0, 1.0}, 6, 0, -20.0},
        {"demo top", 132, 20.0, {1, 6, 1.0, 0.0, 1.0}, 6, 255, 19.84375},
        {"demo zero", 132, 20.0, {1, 6, 1.0, 0.0, 1.0}, 6, 128, 0.0},
        {"zero is B", 132, 5.0, {1, 4, 1.3, 0.25, 0.7}, 4, 128, 0.25},
        {"negative half uses M", 132, 1.0, {1, 2, 1.1, 0.0, 0.9}, 2, 0, -1.1},
        {"positive half uses P", 132, 1.0, {1, 2, 1.1, 0.0, 0.9}, 2, 192, 0.45},
        {"seven-range, unknown range", 136, 0.3, {1, 2, 2.0, 1.0, 2.0}, 2, 0, -0.3},
        {"six-range", 129, 20.0, {1, 5, 2.0, 0.5, 0.0}, 5, 0, -39.5},
        {"six-range, P unused", 131, 0.5, {1, 0, 1.0, -0.01, 9.0}, 0, 192, 0.24},
        {"six-range, range of the other family", 129, 0.2, {1, 0, 2.0, 1.0, 0.0}, 0, 0, 0.0},
    };
    // One link serves all cases; each case overwrites the device, channel 1's divider and the
    // calibration entry for its range.
    for (const auto& c : cases) {
        link.ScopeHardware.Device = c.device;
        link.CalibrValues[1][c.range] = c.cal;
        link.CurrentchannelDividers[1] = {static_cast<std::uint8_t>(c.range), c.fullScale};
        // The cases trace volts = B + (raw − 128) / 128 × full scale × factor, with M below 128
        // and P above on device 132: 192 → 0.5 × 1 × 0.9 = 0.45. Devices 129 and 131 use M on both
        // halves: −0.01 + 0.5 × 0.5 × 1 = 0.24. Full scale 0.3 on device 136 gives the
        // uncalibrated −0.3, and 0.2 on device 129 gives 0.
        EXPECT_DOUBLE_EQ(link.GetRealValue(1, c.raw), c.volts) << c.name;
    }
    // Channels outside 1 to 4 give 0.
    EXPECT_EQ(link.GetRealValue(0, 0), 0.0);
    EXPECT_EQ(link.GetRealValue(5, 0), 0.0);
}
