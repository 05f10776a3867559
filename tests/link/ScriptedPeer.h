// A small instrument stand-in for transport tests: a loopback listener watched by
// the event loop that records every command frame and answers with canned
// replies (or whatever a test's responder sends, now or later on the virtual
// clock).  Not a model of the instrument: the simulator is that.
#pragma once

#include "link/Frame.h"
#include "platform/testing/VirtualEventLoop.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv::testing {

// One command as parsed from the stream: its two-character code, the bytes between the code and
// the checksum, and the whole frame as it arrived.
struct Command {
    std::string code;
    std::vector<std::uint8_t> params;
    std::vector<std::uint8_t> frame;
};

// Replies share the command layout, with the command's own code and a correct checksum.
inline std::vector<std::uint8_t> replyFrame(const std::string& code, std::vector<std::uint8_t> data)
{
    return buildFrame(code, data);
}

class ScriptedPeer {
public:
    using Responder = std::function<void(const Command&)>;

    explicit ScriptedPeer(VirtualEventLoop& loop) : loop_(loop)
    {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listenFd_, 4);
        // sin_port was left 0, so bind took a free port; getsockname reports which one.
        socklen_t len = sizeof a;
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Connections are accepted only while the event loop runs, which is why the fixture runs
        // the loop until hasConnection is true.
        listenWatch_ = loop_.watchReadable(listenFd_, [this] { accept(); });
    }
    ~ScriptedPeer()
    {
        // The connection is unwatched and closed before the listener.
        closeConnection();
        loop_.unwatch(listenWatch_);
        ::close(listenFd_);
    }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::uint16_t port() const { return port_; }

    // Canned reply data by command code; with `echo`, codes without a canned
    // reply are answered with their own parameters (an instrument that applies
    // every value as asked).
    std::map<std::string, std::vector<std::uint8_t>> replies;
    bool echo = false;
    // Replaces the canned answers when set.
    Responder respond;

    std::vector<Command> received;
    std::string codes() const
    {
        std::string s;
        for (const auto& c : received)
            s += (s.empty() ? "" : " ") + c.code;
        return s;
    }

    void send(const std::vector<std::uint8_t>& bytes)
    {
        // Bytes are dropped when nothing is connected, so a delayed reply after a disconnect goes
        // nowhere. MSG_NOSIGNAL keeps a closed far end from raising SIGPIPE.
        if (connFd_ >= 0 && !bytes.empty())
            (void)::send(connFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void sendLater(std::uint64_t ms, std::vector<std::uint8_t> bytes)
    {
        // The bytes are copied into the timer callback, which also captures this, so the peer must
        // outlive the timer.
        loop_.after(ms, [this, bytes] { send(bytes); });
    }
    void answer(const Command& c)
    {
        // A canned reply takes precedence over echo; with neither, no reply is sent at all.
        auto it = replies.find(c.code);
        if (it != replies.end())
            send(replyFrame(c.code, it->second));
        else if (echo)
            send(replyFrame(c.code, c.params));
    }
    void closeConnection()
    {
        if (connFd_ < 0)
            return;
        // The fd is unwatched before it is closed. Calling this again with no connection does
        // nothing.
        loop_.unwatch(connWatch_);
        ::close(connFd_);
        connFd_ = -1;
    }
    bool hasConnection() const { return connFd_ >= 0; }

private:
    void accept()
    {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // A new connection replaces any old one. The buffer is cleared so that no partial frame
        // from the old connection is joined to the new one.
        closeConnection();
        connFd_ = fd;
        input_.clear();
        connWatch_ = loop_.watchReadable(connFd_, [this] { readFrames(); });
    }
    void readFrames()
    {
        std::uint8_t chunk[4096];
        // Drains the nonblocking socket until recv reports no more data (negative) or end of
        // stream (0). On end of stream the connection is closed without parsing what was buffered.
        for (;;) {
            const ssize_t n = ::recv(connFd_, chunk, sizeof chunk, 0);
            if (n > 0) {
                input_.insert(input_.end(), chunk, chunk + n);
                continue;
            }
            if (n == 0) {
                closeConnection();
                return;
            }
            break;
        }
        while (input_.size() >= kFrameOverhead) {
            // The length field counts only parameter bytes, so a frame needs len + kFrameOverhead
            // bytes; an incomplete frame waits in input_ for the next read.
            const std::size_t len = getBE16(input_.data());
            if (input_.size() < len + kFrameOverhead)
                break;
            Command c;
            c.frame.assign(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(len + kFrameOverhead));
            c.code.assign(reinterpret_cast<const char*>(c.frame.data() + 2), 2);
            // The checksum is not verified here. Parameters are everything between the code and
            // the last two bytes.
            c.params.assign(c.frame.begin() + 4, c.frame.end() - 2);
            input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(c.frame.size()));
            received.push_back(c);
            if (respond)
                respond(c);
            else
                answer(c);
            // A responder or answer may have closed the connection, and parsing stops then.
            if (connFd_ < 0)
                return;
        }
    }

    VirtualEventLoop& loop_;
    int listenFd_ = -1;
    int connFd_ = -1;
    // Ids returned by watchReadable, kept for unwatch.
    int listenWatch_ = 0;
    int connWatch_ = 0;
    std::uint16_t port_ = 0;
    std::vector<std::uint8_t> input_;
};

} // namespace orv::testing
