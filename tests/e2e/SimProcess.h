// orvento-sim as a real process on a free loopback port, with its trace (every
// command and reply, one line each) collected as it is written and stamped
// with the time it arrived.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace orv::e2e {

class SimProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts orvento-sim with `args` (fault and signal options), listening on a
    // port of its own choice on 127.0.0.1, tracing.
    explicit SimProcess(std::vector<std::string> args = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool started() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    // Ends the simulator (SIGTERM) and waits for it; the exit status or -1.
    int stop();

    struct Line {
        Clock::time_point at;
        std::string text; // without the "orvento-sim: " prefix
    };
    struct Command {
        Clock::time_point at;
        std::string code;                 // as received
        std::vector<std::uint8_t> params;
        std::string reply;                // code of the reply
    };
    std::vector<Line> lines() const;
    std::size_t lineCount() const;
    // The commands of the trace, from line `fromLine` on.
    std::vector<Command> commands(std::size_t fromLine = 0) const;
    std::vector<std::string> codes(std::size_t fromLine = 0) const;
    int count(const std::string& code, std::size_t fromLine = 0) const;
    // Lines that start with `prefix` ("client " for accepted connections).
    int countLines(const std::string& prefix, std::size_t fromLine = 0) const;
    // The trace from line `fromLine` on, for failure messages.
    std::string text(std::size_t fromLine = 0) const;

private:
    void readTrace(int fd);

    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    int out_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

// A loopback port where nobody listens.
std::uint16_t deadPort();

} // namespace orv::e2e
