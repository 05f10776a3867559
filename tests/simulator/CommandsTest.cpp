// The simulator's greeting, connection handling and the reply of every
// identification and configuration command, byte for byte.
#include "SimHarness.h"

#include <sstream>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::testing;

namespace {

class SimCommands : public SimHarness {};

// The harness's own client is connected by startSim, so the client made here is a second one and
// must be turned away; once the first one closes, a new connection is greeted again.
TEST_F(SimCommands, GreetsWithTheMarkerAndServesOneClientAtATime)
{
    startSim();
    EXPECT_NE(greeting().find("MOTOR_TESTER"), std::string::npos);

    FrameClient second;
    ASSERT_TRUE(second.connectTo(server->port()));
    // Pumps the second client until it sees the server's close, for at most 100 ticks; an empty
    // input buffer then shows it was closed without even a greeting.
    loop.runUntil([&] { second.pump(); return second.peerClosed; }, 100);
    EXPECT_TRUE(second.peerClosed) << "a second client is turned away";
    EXPECT_TRUE(second.in.empty());
    EXPECT_EQ(server->connectionsRefused(), 1);

    // The first client is still served.
    EXPECT_EQ(codeOf(command("BG")), "BG");

    // Once it leaves, the next one is greeted.
    client.close();
    // The third client must wait until the server has noticed the first one leaving, or it would
    // meet the one-client rule and be refused as well.
    loop.runUntil([&] { return !server->clientConnected(); }, 100);
    FrameClient third;
    ASSERT_TRUE(third.connectTo(server->port()));
    loop.runUntil([&] { third.pump(); return !third.in.empty(); }, 100);
    EXPECT_NE(std::string(third.in.begin(), third.in.end()).find("MOTOR_TESTER"), std::string::npos);
}

TEST_F(SimCommands, IdentifiesItselfAsConfigured)
{
    // The device number 136 and the firmware 4.12, split into the bytes 4 and 12, come back inside
    // the IG reply.
    startSim(withArgs({"--device", "136", "--serial", "ZF-2024-000417", "--firmware", "4.12"}));
    EXPECT_EQ(command("IG"), buildFrame("IG", Bytes{3, 136, 4, 12, 1, 0, 0}));
    const std::string serial = "ZF-2024-000417";
    // A serial of exactly fourteen characters is sent back as given, with no padding.
    EXPECT_EQ(command("GN"), buildFrame("GN", Bytes(serial.begin(), serial.end())));
    EXPECT_EQ(command("BG"), buildFrame("BG", Bytes{0xA0, 0x00})); // 40960 samples of memory
}

TEST_F(SimCommands, PadsAShortSerialNumberToFourteenCharacters)
{
    // Device 131 is a six-range model, so its memory size in BG is 0x4000 rather than the 0xA000
    // of device 136.
    startSim(withArgs({"--serial", "ABC", "--device", "131"}));
    const Bytes gn = dataOf(command("GN"));
    // "ABC" is followed by eleven spaces to reach fourteen characters.
    EXPECT_EQ(std::string(gn.begin(), gn.end()), "ABC           ");
    EXPECT_EQ(dataOf(command("BG")), (Bytes{0x40, 0x00})); // six-range: 16384
}

// One row of the settings table: the device to start, the command with its parameters, and the
// exact reply expected; a replyCode of "EP" with empty data marks a refusal.
struct SettingCase {
    const char* name;
    int device;
    const char* code;
    Bytes params;
    const char* replyCode;
    Bytes replyData;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

class SimSettings : public SimHarness, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SimSettings, RepliesWithTheAppliedValue)
{
    const SettingCase& c = GetParam();
    const std::string device = std::to_string(c.device);
    // Only the device is chosen, so every other option keeps its default.
    startSim(withArgs({"--device", device.c_str()}));
    const Bytes reply = command(c.code, c.params);
    EXPECT_EQ(reply, buildFrame(c.replyCode, c.replyData));
    std::uint8_t error = 0;
    // CheckForError reads the error out of the reply frame: an echoed code must give NoError and
    // an EP refusal must give ForbiddenParam.
    CheckForError(reply.data(), reply.size(), error);
    EXPECT_EQ(error, std::string(c.replyCode) == c.code ? NoError : ForbiddenParam);
}

// Parameters are big-endian. Worked values: SS 0xFFFFFFFF is clamped to 0x000F4240 = 1000000 and
// 10 is raised to 50; on six-range 0 becomes 1. The SY level 0x07D0 = 2000 is clamped to 0x05DC =
// 1500 and 0xF830 = -2000 to 0xFA24 = -1500, while 0xFED4 = -300 passes. SB 0 becomes 1, 0xFFFF
// becomes 0xA000 = 40960, and on device 135 0x9C44 = 40004 becomes 0x4000 = 16384. Clamped values
// are answered with the applied value, not refused.
INSTANTIATE_TEST_SUITE_P(
    AllSettings, SimSettings,
    ::testing::Values(
        SettingCase{"ModeDistributor", 132, "SM", {2}, "SM", {2}},
        SettingCase{"ModeContinuous", 132, "SM", {4}, "SM", {4}},
        SettingCase{"ModeOutOfSet", 132, "SM", {5}, "EP", {}},
        SettingCase{"FourChannels", 132, "SC", {4}, "SC", {4}},
        SettingCase{"ThreeChannels", 132, "SC", {3}, "EP", {}},
        SettingCase{"NoChannels", 132, "SC", {0}, "EP", {}},
        SettingCase{"SevenRangeNumbers", 132, "SD", {0, 3, 5, 7}, "SD", {0, 3, 5, 7}},
        SettingCase{"SevenRangeHasNoRange4", 132, "SD", {0, 4, 5, 7}, "EP", {}},
        SettingCase{"SevenRangeAbove7", 136, "SD", {8, 7, 7, 7}, "EP", {}},
        SettingCase{"SixRangeNumbers", 131, "SD", {0, 4, 5, 3}, "SD", {0, 4, 5, 3}},
        SettingCase{"SixRangeAbove5", 131, "SD", {6, 5, 5, 5}, "EP", {}},
        SettingCase{"IntervalNs", 132, "SS", {0, 0, 0, 200}, "SS", {0, 0, 0, 200}},
        SettingCase{"IntervalBelowClock", 132, "SS", {0, 0, 0, 10}, "SS", {0, 0, 0, 50}},
        SettingCase{"IntervalAboveMax", 132, "SS", {0xFF, 0xFF, 0xFF, 0xFF}, "SS", {0x00, 0x0F, 0x42, 0x40}},
        SettingCase{"IntervalUsSixRange", 131, "SS", {0, 0, 0, 0}, "SS", {0, 0, 0, 1}},
        SettingCase{"TriggerNegativeLevel", 132, "SY", {2, 2, 0xFE, 0xD4}, "SY", {2, 2, 0xFE, 0xD4}},
        SettingCase{"TriggerLevelClamped", 132, "SY", {1, 1, 0x07, 0xD0}, "SY", {1, 1, 0x05, 0xDC}},
        SettingCase{"TriggerLevelClampedLow", 132, "SY", {1, 0, 0xF8, 0x30}, "SY", {1, 0, 0xFA, 0x24}},
        SettingCase{"TriggerSourceZero", 132, "SY", {0, 1, 0, 0}, "EP", {}},
        SettingCase{"TriggerSlope3", 132, "SY", {1, 3, 0, 0}, "EP", {}},
        SettingCase{"RecordSize", 132, "SB", {0x13, 0x89}, "SB", {0x13, 0x89}},
        SettingCase{"RecordSizeZero", 132, "SB", {0, 0}, "SB", {0, 1}},
        SettingCase{"RecordSizeAboveMemory", 132, "SB", {0xFF, 0xFF}, "SB", {0xA0, 0x00}},
        SettingCase{"RecordSizeSixRange", 135, "SB", {0x9C, 0x44}, "SB", {0x40, 0x00}},
        SettingCase{"PreTriggerEchoed", 132, "SP", {0x04, 0xD2}, "SP", {0x04, 0xD2}},
        SettingCase{"TimeLimit", 132, "ST", {0, 0, 0x07, 0xD0}, "ST", {0, 0, 0x07, 0xD0}},
        SettingCase{"WrongParameterCount", 132, "SM", {}, "EP", {}},
        SettingCase{"ParametersWhereNoneBelong", 132, "IG", {1, 2}, "EP", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimCommands, RefusesUnknownCodesAndDamagedFrames)
{
    startSim();
    std::uint8_t error = 0;

    // An unknown code is answered with EU, which CheckForError turns into UnknownCommand.
    Bytes reply = command("XY");
    EXPECT_EQ(reply, buildFrame("EU", {}));
    CheckForError(reply.data(), reply.size(), error);
    EXPECT_EQ(error, UnknownCommand);

    Bytes frame = buildFrame("SM", Bytes{2});
    // Flipping the low bit of the last byte spoils the frame's checksum, so the simulator answers
    // ES (SendCSError) and leaves the mode as it was.
    frame.back() ^= 1;
    reply = exchange(frame);
    EXPECT_EQ(reply, buildFrame("ES", {}));
    CheckForError(reply.data(), reply.size(), error);
    EXPECT_EQ(error, SendCSError);
    EXPECT_EQ(server->instrument().config().mode, UNIVERSAL_SCOPE) << "a damaged command changes nothing";

    // A length field no command can have: the stream is out of step.
    reply = exchange(Bytes{0x7F, 0x00, 'S', 'M', 1, 2, 3});
    EXPECT_EQ(codeOf(reply), "ES");
    EXPECT_EQ(codeOf(command("BG")), "BG") << "the next frame is understood again";
}

TEST_F(SimCommands, KeepsItsConfigurationBetweenCommands)
{
    // Applies a full set of settings, then two that are refused, and checks the stored
    // configuration directly rather than through the replies.
    startSim();
    command("SM", {0});
    command("SC", {2});
    command("SD", {1, 2, 3, 5});
    // Worked values: SS 0x000001F4 = 500, SY level 0x0064 = 100, SB 0x0FA2 = 4002, SP 0x0064 = 100
    // and ST 0x00000FA0 = 4000, as checked below.
    command("SS", {0, 0, 0x01, 0xF4});
    command("SY", {2, 2, 0x00, 0x64});
    command("SB", {0x0F, 0xA2});
    command("SP", {0x00, 0x64});
    command("ST", {0, 0, 0x0F, 0xA0});
    command("SD", {1, 4, 3, 5}); // refused: leaves the earlier ranges
    command("SC", {3});          // refused

    const InstrumentConfig& c = server->instrument().config();
    EXPECT_EQ(c.mode, UNIVERSAL_SCOPE);
    EXPECT_EQ(c.channels, 2);
    // SD 1,4,3,5 is refused on the default device, just as range 4 is refused on device 132 in the
    // settings table, so the earlier ranges 1,2,3,5 remain.
    EXPECT_EQ(c.ranges, (std::array<std::uint8_t, 4>{1, 2, 3, 5}));
    EXPECT_EQ(c.interval, 500u);
    EXPECT_EQ(c.trigSource, 2);
    EXPECT_EQ(c.slope, 2);
    EXPECT_EQ(c.level, 100);
    EXPECT_EQ(c.bufferSize, 4002);
    EXPECT_EQ(c.preTrigger, 100);
    EXPECT_EQ(c.timeLimit, 4000u);
}

TEST_F(SimCommands, CloseCommandIsAnsweredAndEndsTheSession)
{
    startSim();
    // CC is echoed with empty data, and only then does the server close the connection.
    EXPECT_EQ(command("CC"), buildFrame("CC", {}));
    loop.runUntil([&] { client.pump(); return client.peerClosed; }, 100);
    EXPECT_TRUE(client.peerClosed);
    EXPECT_FALSE(server->clientConnected());
}

// A client may send "CC" and close at once; the close command still counts.
TEST_F(SimCommands, CloseCommandFollowedAtOnceByTheCloseEndsTheSessionByIt)
{
    SimOptions o;
    o.trace = true;
    std::ostringstream log;
    traceTo = &log;
    startSim(o);
    // The CC frame and the client's close arrive together; CC must still be counted once, and the
    // trace must name it as the reason the connection closed.
    client.sendBytes(buildFrame("CC", {}));
    client.close();
    loop.runUntil([&] { return !server->clientConnected(); }, 100);
    EXPECT_FALSE(server->clientConnected());
    EXPECT_EQ(server->count("CC"), 1);
    EXPECT_NE(log.str().find("connection closed by \"CC\""), std::string::npos) << log.str();
}

TEST_F(SimCommands, CountsAndTracesWhatItReceives)
{
    SimOptions o;
    o.trace = true;
    std::ostringstream log;
    traceTo = &log;
    startSim(o);
    command("SD", {0, 3, 5, 7});
    command("SM", {9});
    command("GN");
    // received() keeps one entry per command in arrival order, holding its code, parameters and
    // reply code; the refused SM 9 is recorded too.
    ASSERT_EQ(server->received().size(), 3u);
    EXPECT_EQ(server->received()[0].code, "SD");
    EXPECT_EQ(server->received()[0].params, (Bytes{0, 3, 5, 7}));
    EXPECT_EQ(server->received()[1].reply, "EP");
    EXPECT_EQ(server->count("GN"), 1);
    // A trace line shows the code and parameter bytes in two-digit hex, then an arrow and the
    // reply in the same form.
    EXPECT_NE(log.str().find("SD 00 03 05 07 -> SD 00 03 05 07"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("SM 09 -> EP"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("connected"), std::string::npos) << log.str();
}

} // namespace
