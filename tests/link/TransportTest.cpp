// Sending a frame and waiting for its reply: time-outs on the virtual clock,
// replies that arrive late or in pieces, the abort flag and transport failures.
#include "LinkFixture.h"

using namespace orv;
using namespace orv::testing;

namespace {
using Bytes = std::vector<std::uint8_t>;

class Transport : public LinkFixture {};

} // namespace

TEST_F(Transport, PromptReplyIsTakenWithoutWaitingForATick)
{
    peer.replies["BG"] = {0x4E, 0x20};
    int size = 0;
    EXPECT_TRUE(link.GetBufferSize(size, err));
    EXPECT_EQ(size, 20000);
    EXPECT_EQ(err, NoError);
    EXPECT_EQ(loop.tickCount(), 0u); // no virtual time passed: taken in the same loop turn
    ASSERT_EQ(peer.received.size(), 1u);
    EXPECT_EQ(peer.received[0].frame, (Bytes{0x00, 0x00, 0x42, 0x47, 0x00, 0x89}));
}

TEST_F(Transport, GlobalStopRefusesWithoutWriting)
{
    link.GlobalStop = true;
    link.TimeValue = 7;
    int size = -1;
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_EQ(size, -1);
    EXPECT_EQ(link.TimeValue, 0);
    loop.advance(100);
    EXPECT_TRUE(peer.received.empty());
}

TEST_F(Transport, LateReplyTimesOutAndSpoilsTheNextCommand)
{
    // The "SS" reply comes 260 ms after the command; time-out 5 ticks = 250 ms.
    peer.respond = [&](const Command& c) {
        if (c.code == "SS")
            peer.sendLater(260, replyFrame("SS", {0x00, 0x00, 0x01, 0x90}));
        else
            peer.answer(c);
    };
    peer.replies["BG"] = {0x13, 0x89};
    err = 42;
    std::int32_t interval = 200;
    EXPECT_FALSE(link.SetTimePerSample(interval, err));
    EXPECT_EQ(loop.tickCount(), 250u);
    EXPECT_EQ(link.TimeValue, 5);
    EXPECT_EQ(err, 42);               // a time-out leaves the error code alone
    EXPECT_EQ(interval, 200);
    EXPECT_FALSE(link.GlobalStop);

    loop.advance(20); // the late reply arrives and stays buffered
    int size = 0;
    EXPECT_TRUE(link.GetBufferSize(size, err));
    EXPECT_EQ(size, 0x0000);          // bytes 4..5 of the stale "SS" reply
    EXPECT_TRUE(link.GetBufferSize(size, err));
    EXPECT_EQ(size, 5001);            // one reply behind from now on
}

TEST_F(Transport, SplitReplyFailsThisCommandAndTheNext)
{
    peer.respond = [&](const Command& c) {
        const Bytes r = replyFrame(c.code, {0x13, 0x89});
        peer.send(Bytes(r.begin(), r.begin() + 3));
        peer.sendLater(10, Bytes(r.begin() + 3, r.end()));
    };
    int size = 0;
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_EQ(err, DataLenError);
    loop.advance(20);
    err = 0;
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_EQ(err, DataLenError);
    EXPECT_EQ(size, 0);
}

TEST_F(Transport, MessagesRunInsideTheWaitAndGlobalStopEndsIt)
{
    int ticksSeen = 0;
    auto other = loop.createTimer(30);
    other->setOnTick([&] { ++ticksSeen; });
    other->setEnabled(true);
    loop.at(120, [&] { link.GlobalStop = true; }); // closing the program
    std::uint8_t status = 9;
    EXPECT_FALSE(link.RunMeasurement(status, err)); // time-out would be 15 s
    EXPECT_EQ(loop.tickCount(), 120u);
    EXPECT_EQ(ticksSeen, 4);
    EXPECT_EQ(status, 0);
}

TEST_F(Transport, PeerClosingIsATransportFailure)
{
    peer.respond = [&](const Command&) { peer.closeConnection(); };
    int size = 0;
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_TRUE(link.GlobalStop);
    // From now on every command fails at once.
    const auto t = loop.tickCount();
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_EQ(loop.tickCount(), t);
}

TEST_F(Transport, ErrorRepliesLeaveTheirBytesAndCode)
{
    peer.respond = [&](const Command&) { peer.send(replyFrame("EP", {})); };
    std::vector<std::uint8_t> frame = buildFrame("SB", Bytes{0x13, 0x89});
    EXPECT_FALSE(link.TCP_SendBuffer(frame, err, kDefaultTimeout));
    EXPECT_EQ(err, ForbiddenParam);
    EXPECT_EQ(frame, replyFrame("EP", {}));
    EXPECT_FALSE(link.GlobalStop);
}

TEST_F(Transport, CleafBufferDrainsEverythingReceived)
{
    peer.send(Bytes(5000, 0xAB));
    loop.advance(10);
    link.CleafBuffer();
    EXPECT_EQ(client.buffered(), 0u);
    peer.replies["BG"] = {0x00, 0x15};
    int size = 0;
    EXPECT_TRUE(link.GetBufferSize(size, err));
    EXPECT_EQ(size, 21);
}

TEST_F(Transport, CloseScopeConnectionSendsCCAndDrops)
{
    peer.replies["CC"] = {};
    EXPECT_TRUE(link.CloseScopeConnection(err));
    EXPECT_EQ(peer.codes(), "CC");
    EXPECT_FALSE(client.connected());
}

TEST_F(Transport, CloseScopeConnectionDropsAfterAFaultyReplyToo)
{
    peer.send(Bytes{1, 2, 3}); // something unread in the input
    loop.advance(1);
    EXPECT_FALSE(link.CloseScopeConnection(err));
    EXPECT_EQ(client.buffered(), 0u);
    EXPECT_FALSE(client.connected());
}

TEST_F(Transport, ConnectWhenAlreadyConnectedMakesNoAttempt)
{
    const int fd = client.fd();
    EXPECT_TRUE(link.TCP_Connect());
    EXPECT_EQ(client.fd(), fd);
}

TEST(TransportConnect, RefusedAttemptFailsOnceAndWaits10ms)
{
    VirtualEventLoop loop;
    std::uint16_t port;
    {
        ScriptedPeer gone(loop);
        port = gone.port();
    }
    PosixTcpClient client;
    client.setHost("127.0.0.1");
    client.setPort(port);
    ScopeLink link(loop, client);
    EXPECT_FALSE(link.hasIOHandler());
    EXPECT_FALSE(link.TCP_Connect());
    EXPECT_FALSE(client.connected());
    EXPECT_GE(loop.tickCount(), 10u);
    EXPECT_TRUE(link.hasIOHandler()); // the attempt created it
    // A command now meets a closed connection: a transport failure.
    int size = 0;
    std::uint8_t err = 0;
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_TRUE(link.GlobalStop);
}

TEST(TransportConnect, WithoutIOHandlerCommandsFailQuietly)
{
    VirtualEventLoop loop;
    PosixTcpClient client;
    ScopeLink link(loop, client);
    std::uint8_t err = 0;
    int size = -1;
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_FALSE(link.GlobalStop);
    EXPECT_TRUE(link.CloseScopeConnection(err));
    TScope config;
    TScopeHardware hw;
    EXPECT_FALSE(link.SetupScope(true, true, config, hw));
    link.CleafBuffer(); // nothing to do, no failure
}

TEST_F(Transport, GreetingIsReadWithoutACommand)
{
    peer.send(Bytes{'M', 'O', 'T', 'O', 'R', '_', 'T', 'E', 'S', 'T', 'E', 'R'});
    msdelay(loop, 5);
    Bytes got;
    link.TCP_ReadBuffer(got, err); // not a frame: the check fails, the bytes are there
    EXPECT_EQ(std::string(got.begin(), got.end()), "MOTOR_TESTER");
}
