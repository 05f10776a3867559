// The simulated instrument on the network: a TCP server on an orv::EventLoop that
// greets a new client, cuts its byte stream into command frames, lets the
// Instrument answer them and sends the replies, with the faults asked for.  It
// serves one client at a time; a second connection is closed at once.  Replies
// that take time (a record being taken, an injected delay, the pause inside a
// split reply) wait on the loop's timers, so on the virtual clock a test runs
// them deterministically and without sleeping.
#pragma once

#include "platform/EventLoop.h"
#include "simulator/Instrument.h"
#include "simulator/SimOptions.h"

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::sim {

// The instrument's greeting starts with this marker.
inline constexpr std::string_view kGreetingMarker = "MOTOR_TESTER";

class SimServer {
public:
    SimServer(EventLoop& loop, SimOptions options);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Binds and listens on options.listenHost:listenPort (port 0 picks a free one).
    bool start(std::string& error);
    // Closes the client and the listening socket.
    void stop();
    std::uint16_t port() const { return port_; }

    // Where the trace goes when options.trace is set (standard error by default).
    void setTraceStream(std::ostream* out) { traceOut_ = out; }

    // ---- for tests and the trace -------------------------------------------
    struct ReceivedCommand {
        std::string code;                 // two characters as received
        std::vector<std::uint8_t> params;
        std::string reply;                // code of the reply sent (or to be sent)
    };
    const std::vector<ReceivedCommand>& received() const { return received_; }
    int count(std::string_view code) const;
    int connectionsAccepted() const { return accepted_; }
    int connectionsRefused() const { return refused_; }
    bool clientConnected() const { return client_.fd >= 0; }
    Instrument& instrument() { return instrument_; }
    const SimOptions& options() const { return options_; }

private:
    struct Step {
        std::vector<std::uint8_t> bytes;
        int delayMs = 0; // wait before writing these bytes
    };
    struct Client {
        int fd = -1;
        int watchId = 0;
        std::vector<std::uint8_t> input;
        bool busy = false;        // a reply is still going out; later frames wait
        bool closeWhenDone = false;
        std::deque<Step> steps;
        int answered = 0;
    };

    void onAccept();
    void onReadable();
    void processInput();
    void processFrames();
    void handleFrame(std::vector<std::uint8_t> frame);
    void runSteps();
    void finishReply();
    bool writeAll(const std::uint8_t* data, std::size_t size);
    void closeClient(const char* why);
    void trace(const std::string& line);
    std::string greeting() const;

    EventLoop& loop_;
    SimOptions options_;
    Instrument instrument_;
    int listenFd_ = -1;
    int listenWatch_ = 0;
    std::uint16_t port_ = 0;
    Client client_;
    std::unique_ptr<Timer> timer_;
    std::vector<ReceivedCommand> received_;
    int accepted_ = 0;
    int refused_ = 0;
    bool processing_ = false;
    std::ostream* traceOut_;
};

} // namespace orv::sim
