/*
 * Exercises the POSIX TCP client against a real loopback listener. The connect is non-blocking and
 * completes in two steps. Written bytes reach the peer unchanged, and received bytes are buffered
 * until read or cleared. A closed peer or a refused connection is reported as failure.
 */
#include "platform/posix/PosixTcpClient.h"

#include <gtest/gtest.h>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace orv;

namespace {
// The address is zero-initialised, so sin_port is 0 and the kernel picks a free port. getsockname
// then reads that chosen port back into port.
struct Listener {
    int fd = -1;
    std::uint16_t port = 0;
    Listener()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 1);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
};

// startConnect may answer InProgress. In that case the helper waits up to 1 s for the socket to
// become writable and asks finishConnect again, until the step is no longer InProgress.
void connectTo(PosixTcpClient& c, std::uint16_t port)
{
    c.setHost("127.0.0.1");
    c.setPort(port);
    auto step = c.startConnect();
    while (step == TcpClient::ConnectStep::InProgress) {
        pollfd p{c.fd(), POLLOUT, 0};
        poll(&p, 1, 1000);
        step = c.finishConnect();
    }
    ASSERT_EQ(step, TcpClient::ConnectStep::Connected);
}
} // namespace

TEST(PosixTcpClient, ExchangesBytesAndBuffersInput)
{
    Listener l;
    PosixTcpClient c;
    connectTo(c, l.port);
    const int peer = accept(l.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    // Before the peer sends anything, receive reports Nothing, not Failed.
    EXPECT_EQ(c.receive(), TcpClient::Receive::Nothing);
    const std::uint8_t frame[] = {0, 0, 'B', 'G', 0, 0x89};
    ASSERT_TRUE(c.write(frame, sizeof frame));
    std::uint8_t got[6];
    ASSERT_EQ(recv(peer, got, 6, MSG_WAITALL), 6);
    EXPECT_EQ(0, memcmp(got, frame, 6));

    ASSERT_EQ(send(peer, "hello", 5, 0), 5);
    pollfd p{c.fd(), POLLIN, 0};
    poll(&p, 1, 1000);
    EXPECT_EQ(c.receive(), TcpClient::Receive::Received);
    EXPECT_EQ(c.buffered(), 5u);
    std::uint8_t out[3];
    // read removes what it returns: 5 buffered bytes minus 3 read leaves 2.
    EXPECT_EQ(c.read(out, 3), 3u);
    EXPECT_EQ(c.buffered(), 2u);
    c.clearInput();
    EXPECT_EQ(c.buffered(), 0u);

    close(peer); // the peer goes away: the next receive reports the failure
    poll(&p, 1, 1000);
    EXPECT_EQ(c.receive(), TcpClient::Receive::Failed);
}

TEST(PosixTcpClient, RefusedConnectionFails)
{
    std::uint16_t port;
    {
        Listener l;
        port = l.port;
    } // closed: nothing listens there now
    PosixTcpClient c;
    c.setHost("127.0.0.1");
    c.setPort(port);
    // Nothing listens on the port now, so the refusal comes either straight from startConnect or
    // from finishConnect after one wait. Both paths must end in Failed with no connection, and a
    // write then returns false.
    auto step = c.startConnect();
    if (step == TcpClient::ConnectStep::InProgress) {
        pollfd p{c.fd(), POLLOUT, 0};
        poll(&p, 1, 1000);
        step = c.finishConnect();
    }
    EXPECT_EQ(step, TcpClient::ConnectStep::Failed);
    EXPECT_FALSE(c.connected());
    EXPECT_FALSE(c.write(reinterpret_cast<const std::uint8_t*>("x"), 1));
}
