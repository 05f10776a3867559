// Every fault the simulator can be asked to show, as a client sees it.
#include "SimHarness.h"

#include <algorithm>
#include <cctype>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::testing;

namespace {

class SimFaults : public SimHarness {};

// Runs CheckForError on a whole reply frame and returns only the error it finds, starting from 0.
std::uint8_t errorOf(const Bytes& reply)
{
    std::uint8_t e = 0;
    CheckForError(reply.data(), reply.size(), e);
    return e;
}

TEST_F(SimFaults, NoGreeting)
{
    startSim(withArgs({"--no-greeting"}));
    // Advances 50 ticks and pumps, so any greeting that had been sent would have arrived by now.
    loop.advance(50);
    client.pump();
    EXPECT_TRUE(client.in.empty());
    EXPECT_EQ(codeOf(command("BG")), "BG") << "commands are still answered";
}

TEST_F(SimFaults, GreetingWithoutTheMarker)
{
    startSim(withArgs({"--greeting-without-marker"}));
    std::string g = greeting();
    ASSERT_FALSE(g.empty());
    // Upper-casing the text lets the check find the marker in any letter case.
    std::transform(g.begin(), g.end(), g.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(g.find("MOTOR_TESTER"), std::string::npos) << g;
}

// One injected failure: the --fail-command argument, the command that sets it off, the error code
// of the reply and the value CheckForError should give.
struct FailCase {
    const char* arg;
    const char* code;
    Bytes params;
    const char* error;
    std::uint8_t errorType;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.arg; }

class SimFailCommand : public SimFaults, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SimFailCommand, AnswersTheChosenCommandWithTheError)
{
    const FailCase& c = GetParam();
    startSim(withArgs({"--fail-command", c.arg}));
    // The configuration is copied before the command so it can be shown that a refused setting
    // changes nothing.
    const InstrumentConfig before = server->instrument().config();
    const Bytes reply = command(c.code, c.params);
    EXPECT_EQ(reply, buildFrame(c.error, {}));
    EXPECT_EQ(errorOf(reply), c.errorType);
    EXPECT_EQ(server->instrument().config().ranges, before.ranges) << "a refused command applies nothing";
    EXPECT_EQ(server->instrument().config().mode, before.mode);
    // 0x03E8 = 1000 is a valid record size, so SB must still be echoed.
    EXPECT_EQ(codeOf(command("SB", {0x03, 0xE8})), "SB") << "other commands are answered";
}

// The lower-case "ig=ei" shows that the argument is read regardless of case.
INSTANTIATE_TEST_SUITE_P(
    EachError, SimFailCommand,
    ::testing::Values(FailCase{"SD=EP", "SD", {0, 1, 2, 3}, "EP", ForbiddenParam},
                      FailCase{"ig=ei", "IG", {}, "EI", InternalError},
                      FailCase{"GC=EF", "GC", {}, "EF", FunctError},
                      FailCase{"SM=ES", "SM", {2}, "ES", SendCSError},
                      FailCase{"BG=EU", "BG", {}, "EU", UnknownCommand}),
    [](const auto& info) { return std::string(info.param.code); });

TEST_F(SimFaults, BadReplyChecksumForTheChosenCommand)
{
    startSim(withArgs({"--bad-checksum", "GN"}));
    const Bytes reply = command("GN");
    EXPECT_EQ(codeOf(reply), "GN");
    // The GN reply keeps its code, but CheckForError reports a receive checksum error; IG's reply
    // is not affected.
    EXPECT_EQ(errorOf(reply), RecievCSError);
    EXPECT_EQ(errorOf(command("IG")), NoError);
}

TEST_F(SimFaults, ReplySplitIntoTwoSegments)
{
    // With a 40-tick pause, the first part goes out at once and the rest between ticks 39 and 41:
    // after 0 and then 39 ticks the data is still short, and 2 ticks later it equals the whole GC
    // frame.
    startSim(withArgs({"--split-reply", "GC", "--split-pause", "40"}));
    const Bytes whole = buildFrame("GC", server->instrument().calibration().encode());
    client.sendBytes(buildFrame("GC", {}));
    loop.advance(0);
    client.pump();
    ASSERT_FALSE(client.in.empty()) << "the first part goes out at once";
    EXPECT_LT(client.in.size(), whole.size());
    EXPECT_EQ(errorOf(client.in), DataLenError) << "what a client reads first is incomplete";
    loop.advance(39);
    client.pump();
    EXPECT_LT(client.in.size(), whole.size());
    loop.advance(2);
    client.pump();
    EXPECT_EQ(client.in, whole);
}

TEST_F(SimFaults, DelayedReplyAndCommandsQueuedBehindIt)
{
    // GN is held back for 300 ticks; BG, sent right behind it, must wait until GN has gone out
    // instead of overtaking it.
    startSim(withArgs({"--delay-reply", "GN=300"}));
    const std::uint64_t t0 = loop.tickCount();
    client.sendBytes(buildFrame("GN", {}));
    client.sendBytes(buildFrame("BG", {}));
    loop.advance(299);
    client.pump();
    EXPECT_TRUE(client.in.empty());
    ASSERT_TRUE(loop.runUntil([&] { client.pump(); return client.frameReady(); }, 100));
    // After 299 ticks nothing had arrived, and the frame becomes ready at exactly 300 ticks after
    // t0.
    EXPECT_EQ(loop.tickCount() - t0, 300u);
    EXPECT_EQ(codeOf(client.takeFrame()), "GN");
    ASSERT_TRUE(loop.runUntil([&] { client.pump(); return client.frameReady(); }, 10));
    EXPECT_EQ(codeOf(client.takeFrame()), "BG") << "answered in order, after the delayed one";
}

TEST_F(SimFaults, ClosesAfterTheSetNumberOfCommands)
{
    startSim(withArgs({"--close-after", "3"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(codeOf(command("BG")), "BG") << i;
    // After its third answer the server closes the connection without being asked.
    loop.runUntil([&] { client.pump(); return client.peerClosed; }, 100);
    EXPECT_TRUE(client.peerClosed);
    EXPECT_FALSE(server->clientConnected());
}

TEST_F(SimFaults, CalibrationWithAWrongChecksum)
{
    startSim(withArgs({"--bad-calibration"}));
    const Bytes reply = command("GC");
    EXPECT_EQ(errorOf(reply), NoError) << "the frame itself is sound";
    const Bytes data = dataOf(reply);
    // 386 bytes of calibration; the last two are the sum, and that sum is the only part that
    // differs from the good encoded calibration.
    ASSERT_EQ(data.size(), 386u);
    EXPECT_FALSE(calibrationIntact(data));
    const Bytes good = server->instrument().calibration().encode();
    EXPECT_TRUE(std::equal(good.begin(), good.end() - 2, data.begin())) << "only the sum is wrong";
}

} // namespace
