/*
 * Runs the simulated instrument's TCP side. start() listens; onAccept takes one client at a time,
 * resets the Instrument and greets the client; onReadable appends incoming bytes to the client's
 * input, and processFrames cuts that input into length-prefixed frames. handleFrame applies the
 * configured faults, gets the reply from the Instrument or from a fault, and queues it as one or
 * two Steps. runSteps writes those steps, parking on the single timer whenever a step has a delay,
 * and finishReply clears busy and goes back to the frames still waiting. Because of the busy flag,
 * no frame is answered before the previous reply has gone out in full.
 */
#include "simulator/SimServer.h"

#include "link/Frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orv::sim {

namespace {

// No command carries more than four parameter bytes; a length field far above
// that means the stream is out of step, and the instrument drops what it holds.
constexpr std::size_t kMaxCommandParams = 64;

// Formats at most `limit` bytes as " XX" pairs; longer input also gets the full count, so 20 bytes
// with the default limit give twelve pairs and then " ... (20 bytes)". Each pair is three
// characters plus the terminator, which fits buf.
std::string hexBytes(const std::uint8_t* p, std::size_t n, std::size_t limit = 12)
{
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < n && i < limit; ++i) {
        std::snprintf(buf, sizeof buf, " %02X", p[i]);
        s += buf;
    }
    if (n > limit)
        s += " ... (" + std::to_string(n) + " bytes)";
    return s;
}

// Turns non-printable bytes into '?', so a garbled frame still traces as a two-character code; the
// caller must supply at least two readable bytes.
std::string codeText(const std::uint8_t* p)
{
    std::string s;
    for (int i = 0; i < 2; ++i)
        s.push_back(p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '?');
    return s;
}

} // namespace

SimServer::SimServer(EventLoop& loop, SimOptions options)
    : loop_(loop), options_(std::move(options)), instrument_(options_.instrument), traceOut_(&std::cerr)
{
    // The tick disables the timer before resuming runSteps, so each time runSteps arms it, the
    // queue resumes exactly once.
    timer_ = loop_.createTimer(1);
    timer_->setOnTick([this] {
        timer_->setEnabled(false);
        runSteps();
    });
}

SimServer::~SimServer() { stop(); }

bool SimServer::start(std::string& error)
{
    // Restarting drops any client and the old listening socket before binding again.
    stop();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(options_.listenPort);
    if (const int rc = getaddrinfo(options_.listenHost.c_str(), port.c_str(), &hints, &found); rc != 0 || !found) {
        error = "cannot resolve " + options_.listenHost + ": " + gai_strerror(rc);
        return false;
    }
    // SO_REUSEADDR lets the port be bound again while connections from an earlier run still linger
    // in the kernel.
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    if (listenFd_ >= 0)
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // bind and listen run only if the socket was created; a backlog of 4 is enough because extra
    // connections are refused in onAccept anyway.
    const bool ok = listenFd_ >= 0 && ::bind(listenFd_, found->ai_addr, found->ai_addrlen) == 0 &&
                    ::listen(listenFd_, 4) == 0;
    freeaddrinfo(found);
    if (!ok) {
        error = "cannot listen on " + options_.listenHost + ":" + port + ": " + std::strerror(errno);
        if (listenFd_ >= 0)
            ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &len);
    // The port is read back from the socket, so with listenPort 0 port() reports the one the
    // kernel chose.
    port_ = ntohs(bound.sin_port);
    listenWatch_ = loop_.watchReadable(listenFd_, [this] { onAccept(); });
    return true;
}

void SimServer::stop()
{
    // A null reason closes the client without a trace line.
    closeClient(nullptr);
    if (listenFd_ >= 0) {
        loop_.unwatch(listenWatch_);
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

// received_ covers every connection since construction; closeClient resets only client_, so the
// counts go on across reconnects.
int SimServer::count(std::string_view code) const
{
    return static_cast<int>(std::count_if(received_.begin(), received_.end(),
                                          [&](const ReceivedCommand& c) { return c.code == code; }));
}

void SimServer::trace(const std::string& line)
{
    if (options_.trace && traceOut_)
        *traceOut_ << "orvento-sim: " << line << std::endl;
}

std::string SimServer::greeting() const
{
    const auto& s = options_.instrument;
    // With device 3 and firmware 1.2 the greeting is the marker followed by " SIMULATOR DEVICE 3
    // FW 1.2\r\n"; the fault swaps in a leading text that lacks the marker.
    std::string text = options_.faults.greetingWithoutMarker ? "ORVENTO INSTRUMENT" : std::string(kGreetingMarker);
    text += " SIMULATOR DEVICE " + std::to_string(s.device) + " FW " + std::to_string(s.major) + "." +
            std::to_string(s.minor) + "\r\n";
    return text;
}

void SimServer::onAccept()
{
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    // Non-blocking, so recv and send report EAGAIN instead of stalling the event loop.
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    char addr[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &peer.sin_addr, addr, sizeof addr);
    const std::string who = std::string(addr) + ":" + std::to_string(ntohs(peer.sin_port));
    if (client_.fd >= 0) {
        // The instrument talks to one program at a time.
        ::close(fd);
        ++refused_;
        trace("refused " + who + " (a client is connected)");
        return;
    }
    ++accepted_;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A fresh Client drops the previous connection's input, steps, busy flag and answered count;
    // the instrument is reset as well, so every connection starts from the same state.
    client_ = Client{};
    client_.fd = fd;
    client_.watchId = loop_.watchReadable(fd, [this] { onReadable(); });
    instrument_.reset();
    trace("client " + who + " connected");
    if (!options_.faults.noGreeting) {
        const std::string g = greeting();
        writeAll(reinterpret_cast<const std::uint8_t*>(g.data()), g.size());
    }
}

void SimServer::onReadable()
{
    if (client_.fd < 0)
        return;
    std::uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(client_.fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            client_.input.insert(client_.input.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN means the socket is drained; the frames collected so far are handled after the
        // loop.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Frames that arrived complete before the end are still answered as
        // far as they go: a "CC" followed at once by the close is a close
        // by "CC".
        processInput();
        // processInput may already have closed the connection, for example on a "CC" reply, and
        // that closure's own trace reason then stands.
        if (client_.fd >= 0)
            closeClient(n == 0 ? "client closed the connection" : "connection failed");
        return;
    }
    processInput();
}

void SimServer::processInput()
{
    // A reply that completes at once comes back here through finishReply();
    // the loop below picks up the next frame instead of recursing.
    if (processing_)
        return;
    // The guard turns re-entry from finishReply into a no-op, so the while loop in processFrames
    // carries on instead.
    processing_ = true;
    processFrames();
    processing_ = false;
}

void SimServer::processFrames()
{
    auto& in = client_.input;
    // Frames wait in input while a reply is still going out; two bytes are the minimum needed to
    // read the length.
    while (client_.fd >= 0 && !client_.busy && in.size() >= 2) {
        // The length counts only parameter bytes; as handleFrame reads a frame, it is two length
        // bytes, two code bytes, the parameters and two checksum bytes.
        const std::size_t len = getBE16(in.data());
        if (len > kMaxCommandParams) {
            trace("unframed bytes:" + hexBytes(in.data(), in.size()) + " -> ES");
            in.clear();
            // An empty frame leaves intact false and the code empty, so none of the per-command
            // faults can apply to it.
            handleFrame({}); // answered as a frame with a wrong checksum
            return;
        }
        // An incomplete frame stays in input until more bytes arrive.
        if (in.size() < len + kFrameOverhead)
            return;
        std::vector<std::uint8_t> frame(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len + kFrameOverhead));
        in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(len + kFrameOverhead));
        handleFrame(std::move(frame));
    }
}

void SimServer::handleFrame(std::vector<std::uint8_t> frame)
{
    const auto& faults = options_.faults;
    ReceivedCommand cmd;
    InstrumentReply reply;
    bool intact = false;
    // Only the empty frame from processFrames is shorter than the overhead; it skips parsing.
    if (frame.size() >= kFrameOverhead) {
        cmd.code = codeText(frame.data() + 2);
        cmd.params.assign(frame.begin() + 4, frame.end() - 2);
        const TCheckSum cs = MeasCheckSum(frame.data(), frame.size() - 2);
        // The checksum covers every byte but the last two, and both its high and low bytes must
        // match.
        intact = cs.Hbyte == frame[frame.size() - 2] && cs.Lbyte == frame[frame.size() - 1];
    }
    const auto failing = faults.failCommand.find(cmd.code);
    // The configured error reply goes out without calling the Instrument, so its state is
    // unchanged.
    if (intact && failing != faults.failCommand.end()) {
        reply.frame = buildFrame(failing->second, {}); // refused as asked, nothing applied
    } else {
        // The loop's millisecond tick count becomes seconds; 2500 ticks give 2.5.
        reply = instrument_.handle(frame, static_cast<double>(loop_.tickCount()) / 1000.0);
    }
    if (intact && faults.badChecksum.count(cmd.code))
        reply.frame.back() = static_cast<std::uint8_t>(reply.frame.back() ^ 0xFF);
    if (intact)
        if (const auto d = faults.delayMs.find(cmd.code); d != faults.delayMs.end())
            reply.delayMs += d->second;

    cmd.reply = codeText(reply.frame.data() + 2);
    trace(cmd.code + hexBytes(cmd.params.data(), cmd.params.size()) + " -> " + cmd.reply +
          hexBytes(reply.frame.data() + 4, reply.frame.size() - kFrameOverhead) +
          (reply.delayMs > 0 ? " after " + std::to_string(reply.delayMs) + " ms" : std::string()));
    received_.push_back(std::move(cmd));

    // busy is set before any byte is written, so frames that arrive during a delay wait their
    // turn.
    client_.busy = true;
    client_.closeWhenDone = reply.closeAfter;
    // For an 11-byte reply, the first 5 bytes go out after the reply's delay and the other 6 after
    // splitPauseMs. The size check keeps both halves non-empty.
    if (intact && faults.splitReply.count(received_.back().code) && reply.frame.size() > 1) {
        // Two segments with a pause, so the client's first read sees only a part.
        const std::size_t half = reply.frame.size() / 2;
        client_.steps.push_back({{reply.frame.begin(), reply.frame.begin() + static_cast<std::ptrdiff_t>(half)},
                                 reply.delayMs});
        client_.steps.push_back({{reply.frame.begin() + static_cast<std::ptrdiff_t>(half), reply.frame.end()},
                                 faults.splitPauseMs});
    } else {
        client_.steps.push_back({std::move(reply.frame), reply.delayMs});
    }
    runSteps();
}

void SimServer::runSteps()
{
    while (client_.fd >= 0 && !client_.steps.empty()) {
        Step& next = client_.steps.front();
        if (next.delayMs > 0) {
            timer_->setInterval(next.delayMs);
            // The delay is zeroed before the timer is armed, so when the tick calls back in, the
            // same step is written at once.
            next.delayMs = 0;
            timer_->setEnabled(true);
            return; // the timer comes back here
        }
        // The bytes are moved out before pop_front, because `next` refers to the element being
        // removed.
        const std::vector<std::uint8_t> bytes = std::move(next.bytes);
        client_.steps.pop_front();
        if (!writeAll(bytes.data(), bytes.size()))
            return; // closed
    }
    if (client_.fd >= 0)
        finishReply();
}

void SimServer::finishReply()
{
    client_.busy = false;
    ++client_.answered;
    // A "CC" close takes precedence; with closeAfter 3 the connection drops after the third reply,
    // and frames still in input are never answered.
    if (client_.closeWhenDone) {
        closeClient("connection closed by \"CC\"");
        return;
    }
    const int limit = options_.faults.closeAfter;
    if (limit > 0 && client_.answered >= limit) {
        closeClient("connection dropped after the set number of commands");
        return;
    }
    // Resumes framing for bytes that arrived while the reply was pending.
    processInput();
}

bool SimServer::writeAll(const std::uint8_t* data, std::size_t size)
{
    std::size_t sent = 0;
    while (sent < size && client_.fd >= 0) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error rather than a SIGPIPE.
        const ssize_t n = ::send(client_.fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Replies are small; a full socket buffer means a stalled client.
            pollfd p{client_.fd, POLLOUT, 0};
            // Waits up to one second for the socket to become writable; a timeout or error falls
            // through to closing the connection.
            if (::poll(&p, 1, 1000) > 0)
                continue;
        }
        closeClient("write failed");
        return false;
    }
    return client_.fd >= 0;
}

void SimServer::closeClient(const char* why)
{
    if (client_.fd < 0)
        return;
    // The fd is unwatched before it is closed so the loop never polls a closed descriptor;
    // disabling the timer keeps a delayed step from firing on a later client.
    loop_.unwatch(client_.watchId);
    ::close(client_.fd);
    client_ = Client{};
    timer_->setEnabled(false);
    if (why)
        trace(why);
}

} // namespace orv::sim
