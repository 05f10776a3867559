// One conversation with the instrument over the real link: connect, check the
// greeting, then commands; every failure becomes a CliError with a one-line
// reason.  The session says goodbye ("CC") when it ends, as the program does.
#pragma once

#include "cli/CliArgs.h"
#include "link/ScopeLink.h"
#include "platform/posix/PollEventLoop.h"
#include "platform/posix/PosixTcpClient.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::cli {

// How long to wait for the first bytes of the unasked greeting.
inline constexpr int kGreetingWaitMs = 1000;

struct Identity {
    TScopeHardware hardware;
    std::string serial; // as sent, 14 characters
    int bufferSize = 0;
};

class Session {
public:
    explicit Session(const GlobalOptions& options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // TCP connection and greeting check ("MOTOR_TESTER", any letter case).
    void connect();
    // "IG", "GN", "BG"; also tells the link the instrument's family.
    Identity identify();
    // "GC" and the integrity test of the data; fills the link's calibration
    // tables.  Returns the data part (with its trailing sum).
    std::vector<std::uint8_t> readCalibration();
    // "CC" and disconnect.
    void close();

    // Throws the error of a command that did not succeed: refused, faulty,
    // unanswered or the connection lost.  `errorType` is taken by reference so
    // that require(link.X(..., e), "XX", e) reads it after the command ran.
    void require(bool ok, const char* code, const std::uint8_t& errorType) const;

    ScopeLink& link() { return link_; }
    EventLoop& loop() { return loop_; }
    std::string address() const;

private:
    GlobalOptions options_;
    PollEventLoop loop_;
    PosixTcpClient tcp_;
    ScopeLink link_;
    bool open_ = false;
};

// The text of a link error code, e.g. "forbidden parameter (EP)".
std::string errorText(std::uint8_t errorType);
// Printable form of instrument text: control and 8-bit characters as '?', trailing blanks and zeros cut.
std::string printable(const std::string& text);

} // namespace orv::cli
