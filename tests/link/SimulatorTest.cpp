// The link against the instrument simulator over loopback TCP, on the virtual
// clock: the connection sequence, records read in chunks, the calibration, and
// the faults the simulator can show.
#include "link/ScopeLink.h"
#include "link/ScopeTables.h"
#include "platform/posix/PosixTcpClient.h"
#include "platform/testing/VirtualEventLoop.h"
#include "simulator/SimServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace orv;

namespace {
using Bytes = std::vector<std::uint8_t>;

class WithSimulator : public ::testing::Test {
protected:
    // Starts the simulator with `options`, connects and takes the greeting.
    void start(sim::SimOptions options = {})
    {
        // Port 0 lets the simulator pick a free port, read back through sim->port(). Calling start
        // again replaces the previous simulator, so tests that loop over cases close the link
        // first.
        options.listenHost = "127.0.0.1";
        options.listenPort = 0;
        sim = std::make_unique<sim::SimServer>(loop, options);
        std::string error;
        ASSERT_TRUE(sim->start(error)) << error;
        client.setHost("127.0.0.1");
        client.setPort(sim->port());
        ASSERT_TRUE(link.TCP_Connect());
        // Five virtual milliseconds let the greeting arrive before it is read.
        msdelay(loop, 5);
        Bytes greeting;
        link.TCP_ReadBuffer(greeting, err);
        ASSERT_NE(std::string(greeting.begin(), greeting.end()).find("MOTOR_TESTER"), std::string::npos);
    }
    static sim::SimOptions withDevice(std::uint8_t device)
    {
        sim::SimOptions o;
        o.instrument.device = device;
        return o;
    }
    // The codes of the commands the simulator received, from `first` on.
    std::string codes(std::size_t first = 0) const
    {
        std::string s;
        const auto& r = sim->received();
        for (std::size_t i = first; i < r.size(); ++i)
            s += (s.empty() ? "" : " ") + r[i].code;
        return s;
    }
    // Runs the full setup with a fresh record and hardware struct, for tests that only need a
    // configured link.
    bool setup()
    {
        TScope config;
        TScopeHardware hw;
        return link.SetupScope(true, true, config, hw);
    }

    VirtualEventLoop loop;
    std::unique_ptr<sim::SimServer> sim;
    PosixTcpClient client;
    ScopeLink link{loop, client};
    std::uint8_t err = 0;
};

} // namespace

TEST_F(WithSimulator, SetupScopeOnASevenRangeInstrument)
{
    start(withDevice(132));
    TScope config;
    TScopeHardware hw;
    ASSERT_TRUE(link.SetupScope(true, true, config, hw));
    EXPECT_EQ(hw.Device, 132);
    // The setup sends exactly these ten commands, in this order.
    EXPECT_EQ(codes(), "IG BG SM SC SD SS SY SB SP ST");
    const auto& r = sim->received();
    // Parameters per command, in the same order as the codes. SS carries 200 as a big-endian
    // 32-bit value, matching TimePerSample, and SB carries 0x1389 = 5001, matching BufferSize.
    const Bytes expected[] = {{},           {},           {0},          {1},    {7, 7, 7, 7},
                              {0, 0, 0, 200}, {1, 1, 0x01, 0x2C}, {0x13, 0x89}, {0, 0}, {0, 0, 0, 0}};
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i].params, expected[i]) << r[i].code;
    EXPECT_EQ(config.ScopeMode, UNIVERSAL_SCOPE);
    EXPECT_EQ(config.ActiveChannels, 1);
    EXPECT_EQ(config.ChannelD.Index, 6);
    EXPECT_EQ(config.TPS.TimePerSample, 200);
    EXPECT_EQ(config.BufferSize, 5001);
    EXPECT_DOUBLE_EQ(config.Trigger.Level, 0.3);
    EXPECT_EQ(link.CurrentchannelDividers[1].ChannelValue, 20.0);
}

TEST_F(WithSimulator, SetupScopeOnASixRangeInstrument)
{
    start(withDevice(129));
    TScope config;
    TScopeHardware hw;
    ASSERT_TRUE(link.SetupScope(true, true, config, hw));
    // Entry 4 is SD: a six-range instrument gets 5s where a seven-range one gets 7s.
    EXPECT_EQ(sim->received()[4].params, (Bytes{5, 5, 5, 5}));
    EXPECT_EQ(config.TPS.TimePerSample, 2);
    EXPECT_EQ(config.BufferSize, 501);
}

TEST_F(WithSimulator, RecordsAreReadInChunksOf1400Bytes)
{
    struct Case {
        std::uint8_t count;
        std::int32_t size;
    } cases[] = {{1, 5001}, {4, 40004}};
    start(withDevice(132));
    ASSERT_TRUE(setup());
    for (const auto& c : cases) {
        std::uint8_t count = c.count;
        std::int32_t size = c.size;
        ASSERT_TRUE(link.SetActivechannels(count, err));
        ASSERT_TRUE(link.SetBufferSize(size, err));
        // SetBufferSize can change the size through its reference; here it must keep the value
        // asked for.
        ASSERT_EQ(size, c.size);
        std::uint8_t status = 0;
        ASSERT_TRUE(link.RunMeasurement(status, err));
        Bytes record;
        // Chunks are at most 1400 bytes. 5001 takes three full chunks and one of 801, and 40004
        // takes 28 full chunks and one of 804.
        while (static_cast<int>(record.size()) < size) {
            const int want = std::min(1400, size - static_cast<int>(record.size()));
            Bytes chunk;
            int len = 0;
            ASSERT_TRUE(link.GetBuffer(static_cast<int>(record.size()), want, err, len, chunk));
            ASSERT_EQ(len, want);
            record.insert(record.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ(record, sim->instrument().lastRecord().bytes);
    }
}

TEST_F(WithSimulator, CalibrationIsReadIntactAndConvertsBack)
{
    struct Case {
        std::uint8_t device;
        int length;
        int ranges;
    } cases[] = {{132, 386, 7}, {129, 194, 6}};
    // Each case starts a fresh simulator, and the link is closed at the end of the iteration so
    // the next start can connect.
    for (const auto& c : cases) {
        start(withDevice(c.device));
        ASSERT_TRUE(setup());
        Bytes data;
        int length = 0;
        ASSERT_TRUE(link.GetCalibration(data, length, err));
        EXPECT_EQ(length, c.length);
        EXPECT_TRUE(calibrationIntact(data));
        // A sample the instrument took of a known voltage converts back to it.
        const bool seven = c.length == 386;
        for (int range = 0; range < c.ranges; ++range) {
            const double fs = seven ? AchannelDividersZefa[range] : AchannelDividers[range];
            // On the seven-range instrument, ranges above 3 sit one index higher in the
            // simulator's calibration, so range 4 is internal 5 and range 6 is internal 7.
            const int internal = seven && range > 3 ? range + 1 : range;
            for (int ch = 1; ch <= 4; ++ch) {
                link.CurrentchannelDividers[ch] = {static_cast<std::uint8_t>(range), fs};
                for (double share : {-0.6, 0.0, 0.45}) {
                    const std::uint8_t raw =
                        sim->instrument().calibration().rawFromVolts(ch, internal, fs, share * fs);
                    // Each value must come back within 1/64 of full scale, at −0.6, 0 and 0.45 of
                    // the range, on every channel.
                    EXPECT_NEAR(link.GetRealValue(ch, raw), share * fs, fs / 64) << range << "/" << ch;
                }
            }
        }
        link.CloseScopeConnection(err);
    }
}

TEST_F(WithSimulator, DamagedCalibrationFailsTheIntegrityTest)
{
    auto o = withDevice(136);
    o.instrument.badCalibration = true;
    start(o);
    Bytes data;
    int length = 0;
    // The read itself succeeds, with no setup before it; only the integrity check finds the
    // damage.
    ASSERT_TRUE(link.GetCalibration(data, length, err));
    EXPECT_FALSE(calibrationIntact(data));
}

TEST_F(WithSimulator, BadChecksumIsReported)
{
    auto o = withDevice(132);
    o.faults.badChecksum = {"BG"};
    start(o);
    int size = 0;
    // GetBufferSize sends BG, whose reply the simulator corrupts, so it fails with the
    // receive-checksum code.
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_EQ(err, RecievCSError);
    // A checksum fault leaves GlobalStop clear, unlike a dropped connection.
    EXPECT_FALSE(link.GlobalStop);
}

TEST_F(WithSimulator, SplitReplySpoilsTheNextCommandToo)
{
    auto o = withDevice(132);
    o.faults.splitReply = {"IG"};
    start(o);
    // Starting from all 1s shows that GetHardware resets hw to its default on failure.
    TScopeHardware hw{1, 1, 1, 1, 1, 1, 1};
    link.GetHardware(err, hw);
    EXPECT_EQ(err, DataLenError);
    EXPECT_EQ(hw, TScopeHardware{});
    // The late rest of the IG reply is pending when BG goes out, so the BG reply fails the length
    // check as well.
    msdelay(loop, 100); // the rest of the reply arrives meanwhile
    int size = 0;
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_EQ(err, DataLenError);
}

TEST_F(WithSimulator, DelayedReplyTimesOutOrArrives)
{
    struct Case {
        int delayMs;
        bool ok;
    } cases[] = {{200, true}, {300, false}};
    for (const auto& c : cases) {
        auto o = withDevice(132);
        o.faults.delayMs = {{"GN", c.delayMs}};
        start(o);
        std::string serial = "unchanged";
        // The elapsed virtual time is measured so the test can check the timeout.
        const auto t0 = loop.tickCount();
        err = 0;
        link.GetSerialNumber(err, serial);
        EXPECT_EQ(serial != "unchanged", c.ok) << c.delayMs;
        if (!c.ok) {
            // A reply later than the timeout fails after exactly 250 ms of virtual time, while a
            // reply after 200 ms still arrives in time.
            EXPECT_EQ(loop.tickCount() - t0, 250u);
        }
        link.CloseScopeConnection(err);
        // Advancing 500 ms lets the late reply and this case's timers run out before the next
        // start.
        loop.advance(500);
    }
}

TEST_F(WithSimulator, ConnectionDroppedAfterNCommandsStopsTheLink)
{
    auto o = withDevice(132);
    // The simulator drops the connection after three commands.
    o.faults.closeAfter = 3;
    start(o);
    int size = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(link.GetBufferSize(size, err));
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_TRUE(link.GlobalStop);
    const auto sent = sim->received().size();
    // Once GlobalStop is set, commands fail at once without sending anything, so the simulator's
    // count stays the same.
    EXPECT_FALSE(link.GetBufferSize(size, err)); // refused at once
    EXPECT_EQ(sim->received().size(), sent);
}

TEST_F(WithSimulator, ErrorRepliesStopTheSetupWithTheirCode)
{
    struct Case {
        std::string failing;
        std::string reply;
        std::uint8_t code;
        std::string sent;
    } cases[] = {
        {"SS", "EP", ForbiddenParam, "IG BG SM SC SD SS"},
        {"SD", "EI", InternalError, "IG BG SM SC SD"},
        {"SB", "ES", SendCSError, "IG BG SM SC SD SS SY SB"},
        {"SM", "EU", UnknownCommand, "IG BG SM"},
        {"SY", "EF", FunctError, "IG BG SM SC SD SS SY"},
    };
    for (const auto& c : cases) {
        auto o = withDevice(132);
        // The simulator answers the command `failing` with the error reply `reply`.
        o.faults.failCommand = {{c.failing, c.reply}};
        start(o);
        err = 0;
        EXPECT_FALSE(setup()) << c.failing;
        // Setup stops right after the failing command, and nothing later is sent.
        EXPECT_EQ(codes(), c.sent);
        // The same refusal seen directly carries its code.
        Bytes reply;
        // Resends the failing command with the parameters that setup used, over the same
        // connection.
        const Bytes params = sim->received().back().params;
        EXPECT_FALSE(link.command(c.failing.c_str(), params, reply, err, kDefaultTimeout));
        EXPECT_EQ(err, c.code) << c.failing;
        link.CloseScopeConnection(err);
    }
}
