// orvento-cli: a headless client of the instrument.
#include "cli/CliArgs.h"
#include "cli/Subcommands.h"

#include <csignal>
#include <cstdio>
#include <iostream>

using namespace orv::cli;

namespace {
void usage(std::ostream& out)
{
    out << "Usage: orvento-cli [--host HOST] [--port PORT] SUBCOMMAND [options]\n"
           "A headless client of the Orvento instrument (default 169.254.1.1:2000).\n\n"
           "Subcommands:\n";
    for (const Subcommand& s : subcommands()) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-13s %s\n", s.name, s.summary);
        out << line;
    }
    out << "\nRun 'orvento-cli SUBCOMMAND --help' for its options.\n"
           "Exit status: 0 success, 1 the instrument or a file failed, 2 invalid options.\n";
}
} // namespace

int main(int argc, char** argv)
{
    // With SIGPIPE ignored, a write to a closed pipe becomes a stream error instead of ending the
    // process. The subcommands check for that error after flushing.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        ArgReader args(std::vector<std::string>(argv + 1, argv + argc));
        GlobalOptions options;
        bool help = false;
        // Global options may come before the subcommand. The first plain word selects the
        // subcommand, which reads the remaining arguments from the same reader and returns the
        // exit status.
        while (args.next()) {
            if (args.global(options, help))
                continue;
            if (args.isOption())
                args.unknown();
            for (const Subcommand& s : subcommands())
                if (args.name() == s.name)
                    return s.run(options, args);
            throw UsageError("unknown subcommand \"" + args.name() + "\"");
        }
        // --help is honoured here only when no subcommand followed it.
        if (help) {
            usage(std::cout);
            return kExitOk;
        }
        throw UsageError("no subcommand given");
    } catch (const CliError& e) {
        std::cerr << "orvento-cli: " << e.what() << "\n";
        if (e.status == kExitUsage)
            std::cerr << "Try 'orvento-cli --help'.\n";
        return e.status;
    }
}
