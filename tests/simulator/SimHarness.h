// An in-process simulator on the virtual clock and a plain socket client that
// speaks frames to it over loopback, plus a converter that reads raw samples the
// way the program does (the link's calibration parser and conversion).
#pragma once

#include "link/Frame.h"
#include "link/ScopeLink.h"
#include "platform/posix/PosixTcpClient.h"
#include "platform/testing/VirtualEventLoop.h"
#include "simulator/SimServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace orv::sim::testing {

using Bytes = std::vector<std::uint8_t>;

// A test-side TCP client: blocking connect, non-blocking reads into `in`.
class FrameClient {
public:
    ~FrameClient() { close(); }

    bool connectTo(std::uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return false;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        return true;
    }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Moves whatever the socket holds into `in`; notes when the peer closed.
    void pump()
    {
        std::uint8_t buf[8192];
        for (;;) {
            const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n > 0) {
                in.insert(in.end(), buf, buf + n);
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                peerClosed = true;
            return;
        }
    }
    void sendBytes(const Bytes& b) { ASSERT_EQ(::send(fd_, b.data(), b.size(), MSG_NOSIGNAL), ssize_t(b.size())); }
    // A complete frame sits at the front of `in`.
    bool frameReady() const { return in.size() >= 2 && in.size() >= getBE16(in.data()) + kFrameOverhead; }
    Bytes takeFrame()
    {
        const std::size_t n = getBE16(in.data()) + kFrameOverhead;
        Bytes f(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        return f;
    }

    Bytes in;
    bool peerClosed = false;

private:
    int fd_ = -1;
};

class SimHarness : public ::testing::Test {
protected:
    // Starts the simulator on a free port and connects; the greeting (if any)
    // is taken out of the input and kept for greeting().
    void startSim(SimOptions options = {})
    {
        options.listenHost = "127.0.0.1";
        options.listenPort = 0;
        server = std::make_unique<SimServer>(loop, std::move(options));
        if (traceTo)
            server->setTraceStream(traceTo);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        ASSERT_TRUE(client.connectTo(server->port()));
        loop.runUntil([&] { client.pump(); return server->clientConnected() && !client.in.empty(); }, 50);
        greeting_.assign(client.in.begin(), client.in.end());
        client.in.clear();
    }
    static SimOptions withArgs(std::vector<const char*> args)
    {
        args.insert(args.begin(), "orvento-sim");
        SimOptions o;
        std::string error;
        EXPECT_EQ(parseSimOptions(static_cast<int>(args.size()), args.data(), o, error), ParseOutcome::Run) << error;
        return o;
    }
    const std::string& greeting() const { return greeting_; }

    // Sends one frame and runs the loop until the reply is complete.
    Bytes exchange(const Bytes& frame, std::uint64_t limitMs = 20000)
    {
        client.sendBytes(frame);
        const bool got = loop.runUntil([&] { client.pump(); return client.frameReady() || client.peerClosed; }, limitMs);
        if (!got || !client.frameReady())
            return {};
        return client.takeFrame();
    }
    Bytes command(const char* code, Bytes params = {}, std::uint64_t limitMs = 20000)
    {
        return exchange(buildFrame(code, params), limitMs);
    }
    static std::string codeOf(const Bytes& reply) { return reply.size() >= 4 ? std::string{char(reply[2]), char(reply[3])} : ""; }
    static Bytes dataOf(const Bytes& reply) { return reply.size() >= 6 ? Bytes(reply.begin() + 4, reply.end() - 2) : Bytes{}; }

    // Reads the whole current record with "GB" in chunks of `chunk` bytes.
    Bytes readRecord(int total, int chunk = 1400)
    {
        Bytes all;
        for (int start = 0; start < total; start += chunk) {
            const int size = std::min(chunk, total - start);
            Bytes p;
            putBE16(p, static_cast<std::uint32_t>(start));
            putBE16(p, static_cast<std::uint32_t>(size));
            const Bytes d = dataOf(command("GB", p));
            if (d.size() < 4)
                break;
            all.insert(all.end(), d.begin() + 4, d.end());
        }
        return all;
    }

    // Converts raw samples exactly as the program does: the link's calibration
    // parser and conversion, fed with this instrument's "GC" data.
    struct Converter {
        VirtualEventLoop convLoop;
        PosixTcpClient unused;
        ScopeLink link{convLoop, unused};
        // `fullScale[k]` is the confirmed full-scale value of channel k (1..4).
        void setup(std::uint8_t device, const Bytes& calibration)
        {
            link.ScopeHardware.Device = device;
            link.ParseCalibration(calibration);
        }
        void setRange(int channel, double fullScale)
        {
            link.CurrentchannelDividers[channel].ChannelIndex = static_cast<std::uint8_t>(channel);
            link.CurrentchannelDividers[channel].ChannelValue = fullScale;
        }
        double volts(int channel, std::uint8_t raw) const { return link.GetRealValue(channel, raw); }
    };
    void readCalibration(Converter& conv)
    {
        conv.setup(server->instrument().setup().device, dataOf(command("GC")));
        for (int k = 1; k <= 4; ++k)
            conv.setRange(k, server->instrument().family().fullScale(server->instrument().config().ranges[k - 1]));
    }

    VirtualEventLoop loop;
    std::unique_ptr<SimServer> server;
    FrameClient client;
    std::string greeting_;
    std::ostream* traceTo = nullptr; // where the trace goes (set before startSim)
};

} // namespace orv::sim::testing
