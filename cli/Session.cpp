/*
 * Combines the TCP client, event loop and scope link into one connection. Calls run in order:
 * connect, identify, then reads and settings commands, then close. connect accepts the peer only
 * if its greeting arrives in time and holds the expected marker. identify stores the hardware
 * record in the link and fills the link's seven-entry range table for the family. require turns
 * each command's result and error byte into a CliError whose message names the cause. close does
 * its work once per opened connection, including when called from the destructor.
 */
#include "cli/Session.h"

#include "link/ScopeTables.h"

#include <algorithm>
#include <cctype>

namespace orv::cli {

std::string errorText(std::uint8_t errorType)
{
    switch (errorType) {
    case SendCSError: return "the instrument found the command's checksum wrong (ES)";
    case RecievCSError: return "the reply's checksum is wrong";
    case DataLenError: return "the reply is incomplete or too short";
    case UnknownCommand: return "unknown command (EU)";
    case ForbiddenParam: return "forbidden parameter (EP)";
    case InternalError: return "internal error (EI)";
    case FunctError: return "function error (EF)";
    // Codes not listed are shown by number.
    default: return "error " + std::to_string(errorType);
    }
}

std::string printable(const std::string& text)
{
    std::string s;
    for (unsigned char c : text)
        s.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    // Trailing '?' goes too, so padding bytes vanish: "AB12" followed by two zero bytes becomes
    // "AB12".
    while (!s.empty() && (s.back() == ' ' || s.back() == '?'))
        s.pop_back();
    return s;
}

Session::Session(const GlobalOptions& options) : options_(options), link_(loop_, tcp_)
{
    tcp_.setHost(options_.host);
    tcp_.setPort(options_.port);
}

Session::~Session()
{
    // Exceptions are swallowed here because a throw escaping a destructor during stack unwinding
    // ends the program.
    try {
        close();
    } catch (...) {
        // Leaving anyway.
    }
}

std::string Session::address() const { return options_.host + ":" + std::to_string(options_.port); }

void Session::connect()
{
    if (!link_.TCP_Connect())
        throw CliError("cannot connect to the instrument at " + address());
    // open_ is set before the greeting check, so a timeout or a wrong greeting still lets close
    // send its close command. After Failed it is cleared, and close then does nothing.
    open_ = true;

    // The instrument greets unasked as soon as it accepts the connection.
    const std::uint64_t deadline = loop_.tickCount() + kGreetingWaitMs;
    // Received stops the wait as soon as bytes arrive. Any other non-failing result waits for
    // socket activity for the time left until the deadline.
    while (tcp_.buffered() == 0) {
        const TcpClient::Receive got = tcp_.receive();
        if (got == TcpClient::Receive::Failed) {
            open_ = false;
            throw CliError("the instrument at " + address() + " closed the connection without a greeting");
        }
        if (got == TcpClient::Receive::Received)
            break;
        const std::uint64_t now = loop_.tickCount();
        if (now >= deadline)
            throw CliError("no greeting from " + address() + " (not an Orvento instrument?)");
        loop_.waitForActivity(tcp_.fd(), static_cast<int>(deadline - now));
    }
    // The first bytes may be only part of the greeting, so one more receive after 5 ms collects
    // the rest.
    msdelay(loop_, 5); // the rest of the greeting
    tcp_.receive();
    std::string greeting(tcp_.buffered(), '\0');
    greeting.resize(tcp_.read(reinterpret_cast<std::uint8_t*>(greeting.data()), greeting.size()));
    std::string upper = greeting;
    // The marker is matched regardless of case.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (upper.find("MOTOR_TESTER") == std::string::npos)
        throw CliError("unexpected greeting from " + address() + ": \"" + printable(greeting.substr(0, 60)) +
                       "\" (not an Orvento instrument)");
}

void Session::require(bool ok, const char* code, const std::uint8_t& errorType) const
{
    // A call passes only if it returned true and left the error byte at NoError.
    if (ok && errorType == NoError)
        return;
    const std::string cmd = std::string("\"") + code + "\"";
    // Causes are checked in order: lost connection, faulty reply, refusal, and last a false result
    // with no error code.
    if (link_.GlobalStop)
        throw CliError("connection to the instrument lost during " + cmd);
    if (errorType == RecievCSError || errorType == DataLenError)
        throw CliError("faulty reply to " + cmd + ": " + errorText(errorType));
    if (errorType != NoError)
        throw CliError("the instrument refused " + cmd + ": " + errorText(errorType));
    throw CliError("no valid reply to " + cmd + " from the instrument");
}

Identity Session::identify()
{
    Identity id;
    std::uint8_t error = NoError;
    link_.GetHardware(error, id.hardware);
    // An all-zero identification means the query went unanswered.
    require(id.hardware != TScopeHardware{}, "IG", error);
    link_.ScopeHardware = id.hardware;
    const bool seven = link_.sevenRange();
    for (std::size_t i = 0; i < 7; ++i)
        link_.AChannelDividersAll[i] = seven ? AchannelDividersZefa[i] : AchannelDividers[std::min<std::size_t>(i, 5)];

    error = NoError;
    link_.GetSerialNumber(error, id.serial);
    // An empty serial number counts as a failed "GN".
    require(!id.serial.empty(), "GN", error);
    error = NoError;
    require(link_.GetBufferSize(id.bufferSize, error), "BG", error);
    return id;
}

std::vector<std::uint8_t> Session::readCalibration()
{
    std::vector<std::uint8_t> data;
    int length = 0;
    std::uint8_t error = NoError;
    require(link_.GetCalibration(data, length, error), "GC", error);
    if (!calibrationIntact(data)) {
        const std::size_t n = data.size();
        // The checksum covers all but the last two bytes, which hold the stored sum. With fewer
        // than two bytes it covers nothing and the stored value prints as zeros.
        const TCheckSum sum = MeasCheckSum(data.data(), n >= 2 ? n - 2 : 0);
        char detail[96];
        std::snprintf(detail, sizeof detail, " (%zu bytes, sum 0x%02X%02X, stored 0x%02X%02X)", n, sum.Hbyte, sum.Lbyte,
                      n >= 2 ? data[n - 2] : 0, n >= 2 ? data[n - 1] : 0);
        throw CliError(std::string("the instrument's calibration data is damaged: checksum mismatch") + detail);
    }
    return data;
}

void Session::close()
{
    if (!open_)
        return;
    open_ = false;
    std::uint8_t error = NoError;
    // The close command is sent only while the link is up; the socket is disconnected either way.
    if (!link_.GlobalStop && tcp_.connected())
        link_.CloseScopeConnection(error);
    tcp_.disconnect();
}

} // namespace orv::cli
