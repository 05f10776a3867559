/*
 * Checks parseCommandLine against a table of argument lists, comparing the outcome, exit status
 * and options each one yields. It also checks that single-dash options belonging to the toolkit
 * are passed through untouched. Finally it checks that the usage text names every option and both
 * defaults.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace orv;
using Outcome = CommandLine::Outcome;

TEST(CommandLine, ReadsTheOptionsAndRefusesMistakes)
{
    struct Case {
        std::vector<std::string> args;
        Outcome outcome;
        std::string host = "169.254.1.1";
        int port = 2000;
        bool demo = false;
    };
    // The port must be a whole number from 1 to 65535, so 0, 65536, 20x and -5 are refused. --host
    // needs a non-empty value without spaces, and --demo takes no value. Bare words and a lone --
    // are errors. With --demo before --version, the Version outcome still carries demo set.
    const Case cases[] = {
        {{}, Outcome::Run},
        {{"--host", "127.0.0.1", "--port", "2001"}, Outcome::Run, "127.0.0.1", 2001},
        {{"--host=10.0.0.2", "--port=65535"}, Outcome::Run, "10.0.0.2", 65535},
        {{"--demo"}, Outcome::Run, "169.254.1.1", 2000, true},
        {{"--help"}, Outcome::Help},
        {{"--demo", "--version"}, Outcome::Version, "169.254.1.1", 2000, true},
        {{"--port", "0"}, Outcome::Error},
        {{"--port", "65536"}, Outcome::Error},
        {{"--port", "20x"}, Outcome::Error},
        {{"--port", "-5"}, Outcome::Error},
        {{"--port"}, Outcome::Error},
        {{"--host"}, Outcome::Error},
        {{"--host="}, Outcome::Error},
        {{"--host", "a b"}, Outcome::Error},
        {{"--demo=yes"}, Outcome::Error},
        {{"--colour"}, Outcome::Error},
        {{"scope.wfd"}, Outcome::Error},
        {{"--"}, Outcome::Error},
    };
    for (const Case& c : cases) {
        const CommandLine r = parseCommandLine(c.args);
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_EQ(r.outcome, c.outcome) << joined;
        // Error outcomes exit with status 2 and must carry a message. Their options are not
        // checked.
        if (c.outcome == Outcome::Error) {
            EXPECT_EQ(r.exitStatus(), 2) << joined;
            EXPECT_FALSE(r.message.empty()) << joined;
            continue;
        }
        // Run, Help and Version all exit with status 0.
        EXPECT_EQ(r.exitStatus(), 0) << joined;
        EXPECT_EQ(r.options.host, c.host) << joined;
        EXPECT_EQ(r.options.port, c.port) << joined;
        EXPECT_EQ(r.options.demo, c.demo) << joined;
    }
}

TEST(CommandLine, LeavesTheToolkitItsOwnOptions)
{
    // Unknown single-dash options and the value after -platform go to passThrough in their
    // original order. --port and its value are consumed.
    const CommandLine r = parseCommandLine({"-platform", "offscreen", "--port", "2100", "-reverse"});
    EXPECT_EQ(r.outcome, Outcome::Run);
    EXPECT_EQ(r.options.port, 2100);
    EXPECT_EQ(r.passThrough, (std::vector<std::string>{"-platform", "offscreen", "-reverse"}));
}

TEST(CommandLine, UsageNamesEveryOption)
{
    const std::string u = commandLineUsage();
    for (const char* o : {"--host", "--port", "--demo", "--help", "--version", "169.254.1.1", "2000"})
        EXPECT_NE(u.find(o), std::string::npos) << o;
}
