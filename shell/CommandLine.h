// The program's command line: where the instrument is, and the demo switch.
// Options of the window toolkit (single dash, e.g. "-platform offscreen") are
// passed through untouched so the toolkit can take them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct CommandLineOptions {
    std::string host = "169.254.1.1";
    std::uint16_t port = 2000;
    bool demo = false;
};

struct CommandLine {
    enum class Outcome { Run, Help, Version, Error };
    Outcome outcome = Outcome::Run;
    CommandLineOptions options;
    std::string message;                  // the error, for Outcome::Error
    std::vector<std::string> passThrough; // toolkit options, in order

    // The process exit status for the outcomes that end the program at once.
    int exitStatus() const { return outcome == Outcome::Error ? 2 : 0; }
};

// `args` are the arguments after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string commandLineUsage(const std::string& program = "Orvento3");

} // namespace orv
