// Command-line plumbing shared by the subcommands: the errors that end the
// program with a status, the options every subcommand accepts, and a reader
// that walks "--name value" / "--name=value" arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the instrument or a file let us down
inline constexpr int kExitUsage = 2;   // the command line is wrong

// Ends the program with a one-line message on stderr and `status`.
struct CliError : std::runtime_error {
    CliError(const std::string& message, int status = kExitFailure) : std::runtime_error(message), status(status) {}
    int status;
};
struct UsageError : CliError {
    explicit UsageError(const std::string& message) : CliError(message, kExitUsage) {}
};

struct GlobalOptions {
    std::string host = "169.254.1.1";
    std::uint16_t port = 2000;
};

class ArgReader {
public:
    explicit ArgReader(std::vector<std::string> args) : args_(std::move(args)) {}

    // Moves to the next argument; false at the end.
    bool next();
    // The current argument's option name ("--csv" of "--csv=x"), or the bare word.
    const std::string& name() const { return name_; }
    bool isOption() const { return name_.size() > 1 && name_[0] == '-'; }
    // The option's value: after '=' or the following argument.
    std::string value();
    // For flags: refuses "--flag=value".
    void flag() const;
    [[noreturn]] void unknown() const;
    // Takes --host, --port and --help; returns true when it did.  `help` is set by --help.
    bool global(GlobalOptions& options, bool& help);
    // For subcommands that take only the global options: reads them all and,
    // on --help, prints `usage`.  Returns true when help was asked for.
    bool onlyGlobals(GlobalOptions& options, const char* usage);

private:
    std::vector<std::string> args_;
    std::size_t pos_ = 0;
    std::string name_;
    std::optional<std::string> inline_;
};

long parseInteger(const std::string& text, long lo, long hi, const std::string& what);
double parseReal(const std::string& text, const std::string& what);

} // namespace orv::cli
