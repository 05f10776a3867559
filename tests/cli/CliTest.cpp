// orvento-cli against orvento-sim over loopback: identify, calibration, capture,
// and every way it must fail with a clear message and a non-zero status.
#include "Processes.h"

#include "simulator/Instrument.h"
#include "simulator/SimOptions.h"

#include <cmath>
#include <cstdio>

using namespace orv::clitest;

namespace {

TEST(CliIdentify, PrintsTheInstrumentsIdentity)
{
    struct Case {
        const char* device;
        const char* model;
        const char* family;
        const char* buffer;
    };
    // The third case shows that an unlisted device code still prints, with "(unknown model)" and
    // six-range values.
    for (const Case c : {Case{"132", "ZEFA", "seven-range", "40960"}, Case{"131", "LUMO", "six-range", "16384"},
                         Case{"137", "(unknown model)", "six-range", "16384"}}) {
        SCOPED_TRACE(c.device);
        // Fixed serial and firmware strings are passed so the output lines can be matched exactly.
        SimProcess sim({"--device", c.device, "--serial", "SN-0042", "--firmware", "3.14"});
        // sim.at() supplies the host and port options, which go ahead of the subcommand.
        const CliResult r = runCli(sim.at() + std::vector<std::string>{"identify"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_NE(r.out.find(std::string("Model:          ") + c.model + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("Device code:    ") + c.device + "\n"), std::string::npos);
        EXPECT_NE(r.out.find(std::string("Family:         ") + c.family), std::string::npos);
        EXPECT_NE(r.out.find("Firmware:       3.14\n"), std::string::npos);
        EXPECT_NE(r.out.find("Serial number:  SN-0042\n"), std::string::npos);
        EXPECT_NE(r.out.find(std::string("Buffer size:    ") + c.buffer + " samples"), std::string::npos);
    }
}

TEST(CliCalibration, PrintsTheCheckedTableOfEveryRangeAndChannel)
{
    for (const char* device : {"136", "135"}) {
        SCOPED_TRACE(device);
        SimProcess sim({"--device", device});
        const CliResult r = runCli(sim.at() + std::vector<std::string>{"calibration"});
        ASSERT_EQ(r.status, 0) << r.err;
        const bool seven = std::string(device) == "136";
        const auto ls = lines(r.out);
        // Two heading lines, then one row per range and channel: 7 × 4 = 28 on seven-range
        // instruments, 6 × 4 = 24 on six-range ones.
        ASSERT_EQ(ls.size(), 2u + (seven ? 28u : 24u)) << r.out;
        EXPECT_NE(ls[0].find(seven ? "386 bytes" : "194 bytes"), std::string::npos) << ls[0];
        EXPECT_NE(ls[0].find("intact"), std::string::npos);

        // The +-5 V row of channel C carries the instrument's own numbers
        // (internal range 5 on seven-range instruments, 3 on six-range ones).
        const char* argv[] = {"orvento-sim", "--device", device};
        orv::sim::SimOptions o;
        std::string error;
        // The options are parsed just as the simulator parses them, so the Instrument built here
        // holds the same calibration table the CLI printed; the parse result is not checked.
        orv::sim::parseSimOptions(3, argv, o, error);
        const orv::sim::Instrument inst(o.instrument);
        const auto& e = inst.calibration().entry(3, seven ? 5 : 3);
        char expected[128];
        // Seven-range rows carry a third value P; six-range rows have only M and B, and the field
        // widths must match the CLI's layout exactly.
        if (seven)
            std::snprintf(expected, sizeof expected, "%-8s %-7c %12.6f %12.6f %12.6f", "+-5V", 'C', e.M, e.B, e.P);
        else
            std::snprintf(expected, sizeof expected, "%-8s %-7c %12.6f %12.6f", "+-5V", 'C', e.M, e.B);
        EXPECT_NE(r.out.find(std::string(expected) + "\n"), std::string::npos) << expected << "\n" << r.out;
    }
}

TEST(CliCapture, WritesTheVoltsOfEveryStreamedChannel)
{
    SimProcess sim({"--signal", "A=dc,level=1.25", "--signal", "B=dc,level=-3", "--signal", "C=dc,level=0.4",
                    "--signal", "D=dc,level=-0.9"});
    const CliResult r = runCli(sim.at() + std::vector<std::string>{"capture", "--channels", "4", "--records", "2",
                                                                   "--range", "5", "--range", "C=1", "--slope", "none"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto ls = lines(r.out);
    // One header line, then 5001 samples for each of the two records.
    ASSERT_EQ(ls.size(), 1u + 2 * 5001) << "step 7, four channels: 5001 samples each, two records";
    EXPECT_EQ(ls[0], "record,sample,time_s,A,B,C,D");
    const double levels[4] = {1.25, -3, 0.4, -0.9};
    // One step is the range divided by 128; the 5 V range gives 5/128 V, and channel C on the 1 V
    // range gives 1/128 V. The tolerance is 0.6 of that step.
    const double lsb[4] = {5.0 / 128, 5.0 / 128, 1.0 / 128, 5.0 / 128};
    // Rows 5001 and 5002 are the last of record 1 and the first of record 2, so the record
    // boundary is checked along with the ends.
    for (std::size_t i : {std::size_t(1), std::size_t(2500), std::size_t(5001), std::size_t(5002), ls.size() - 1}) {
        const auto f = fields(ls[i]);
        ASSERT_EQ(f.size(), 7u) << ls[i];
        EXPECT_EQ(f[0], i <= 5001 ? "1" : "2");
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(std::stod(f[3 + k]), levels[k], lsb[k] * 0.6) << ls[i];
    }
    // Row 2 is the second sample, so its time is one sample interval after the first.
    EXPECT_NEAR(std::stod(fields(ls[2])[2]), 200e-9, 1e-12) << "200 ns per sample at step 7";
}

// The simulator's stderr goes to `trace`, so the chunk sizes the CLI asks for can be read back
// after the capture.
TEST(CliCapture, ReadsInChunksAndPutsTheTriggerAtTimeZero)
{
    TempDir dir;
    const std::string trace = dir.file("trace");
    SimProcess sim({"--signal", "A=sine,freq=1000,amp=8,noise=0"}, trace);
    const std::string csv = dir.file("out.csv");
    const CliResult r = runCli(sim.at() + std::vector<std::string>{"capture", "--hires", "--step", "8", "--level", "4",
                                                                   "--slope", "rising", "--pretrigger", "25%",
                                                                   "--csv", csv});
    // With `--csv` the rows go only to the file, which is why stdout must stay empty.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    const auto ls = lines(readFile(csv));
    ASSERT_EQ(ls.size(), 1u + 20001) << "step 8, high resolution: 20001 samples at 100 ns";
    // The -1 sentinel makes the assertion below fail when no row has a time of exactly "0".
    int zero = -1;
    for (std::size_t i = 1; i < ls.size(); ++i)
        if (fields(ls[i])[2] == "0") {
            zero = static_cast<int>(i);
            break;
        }
    // 5000 rows before the trigger row is a quarter of the 20001-sample record, so row 1 + 5000
    // must be the first with time zero.
    ASSERT_EQ(zero, 1 + 5000) << "a quarter of the record before the trigger";
    auto a = [&](int row) { return std::stod(fields(ls[static_cast<std::size_t>(row)])[3]); };
    EXPECT_NEAR(a(zero), 4.0, 0.3);
    // At 100 ns per sample, 100 rows is 10 µs; the sine must be below the level before the trigger
    // and above it after, which confirms a rising crossing.
    EXPECT_LT(a(zero - 100), 3.8); // 10 µs earlier the sine was lower
    EXPECT_GT(a(zero + 100), 4.2);

    // Stopping waits for the simulator to exit, so the trace file is complete before it is read.
    sim.stop();
    // Every "GB" asked for at most 1400 bytes: 05 78.
    int chunks = 0;
    for (const auto& l : lines(readFile(trace)))
        if (l.find(": GB ") != std::string::npos) {
            ++chunks;
            // The two size bytes are parsed as hex at fixed offsets after the ": GB " marker, high
            // byte first: "05" and "78" give 5 × 256 + 120 = 1400.
            const unsigned size = std::stoul(l.substr(l.find(": GB ") + 11, 2), nullptr, 16) * 256 +
                                  std::stoul(l.substr(l.find(": GB ") + 14, 2), nullptr, 16);
            EXPECT_LE(size, 1400u) << l;
        }
    // 20001 bytes make 14 full chunks of 1400 (19600 bytes) and one of 401, so 15 requests in all.
    EXPECT_EQ(chunks, 15) << "20001 bytes in chunks of 1400";
}

TEST(CliCapture, DoubleLengthDistributorAndContinuousModes)
{
    SimProcess sim({});
    // Double length with two channels gives 10001 samples, plus the header line.
    CliResult r = runCli(sim.at() + std::vector<std::string>{"capture", "--db", "--channels", "2", "--slope", "none"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out).size(), 1u + 10001) << "step 7, two channels, double length";

    r = runCli(sim.at() + std::vector<std::string>{"capture", "--mode", "conventional"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto ls = lines(r.out);
    EXPECT_EQ(ls[0], "record,sample,time_s,A,B,C,D");
    EXPECT_EQ(ls.size(), 1u + 16000 / 4);

    // In continuous mode each record is a single CSV row, so five records give the header plus
    // five lines, the last tagged record "5".
    r = runCli(sim.at() + std::vector<std::string>{"capture", "--mode", "continuous", "--records", "5"});
    ASSERT_EQ(r.status, 0) << r.err;
    ls = lines(r.out);
    ASSERT_EQ(ls.size(), 6u);
    EXPECT_EQ(fields(ls[5]).size(), 7u);
    EXPECT_EQ(fields(ls[5])[0], "5");
}

struct FailureCase {
    const char* name;
    std::vector<std::string> sim; // empty name "-": no simulator at all
    std::vector<std::string> cli;
    const char* message;
};

TEST(CliErrors, EachFailureGivesOneLineAndStatusOne)
{
    // Each case pairs simulator options that inject one fault with the subcommand that runs into
    // it, and the message fragment stderr must contain.
    const std::vector<FailureCase> cases = {
        {"unreachable", {"-"}, {"identify"}, "cannot connect to the instrument at 127.0.0.1:"},
        {"no greeting", {"--no-greeting"}, {"identify"}, "no greeting from 127.0.0.1:"},
        {"greeting without marker", {"--greeting-without-marker"}, {"identify"}, "unexpected greeting"},
        {"refused identification", {"--fail-command", "IG=EI"}, {"identify"},
         "the instrument refused \"IG\": internal error (EI)"},
        {"refused ranges", {"--fail-command", "SD=EP"}, {"capture"},
         "the instrument refused \"SD\": forbidden parameter (EP)"},
        {"refused record", {"--fail-command", "RM=EF"}, {"capture"}, "refused \"RM\": function error (EF)"},
        {"damaged calibration", {"--bad-calibration"}, {"calibration"}, "calibration data is damaged"},
        {"damaged calibration before capture", {"--bad-calibration"}, {"capture"}, "calibration data is damaged"},
        {"bad reply checksum", {"--bad-checksum", "GN"}, {"identify"}, "faulty reply to \"GN\": the reply's checksum is wrong"},
        {"split reply", {"--split-reply", "BG", "--split-pause", "50"}, {"identify"}, "faulty reply to \"BG\": the reply is incomplete"},
        {"late reply", {"--delay-reply", "GN=600"}, {"identify"}, "no valid reply to \"GN\""},
        {"connection dropped", {"--close-after", "4"}, {"capture"}, "connection to the instrument lost during \"SM\""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The simulator is held by pointer so the "-" case can skip it; otherwise it lives through
        // the CLI run and is killed at the end of the iteration.
        std::unique_ptr<SimProcess> sim;
        // By default the CLI is aimed at a port with no listener; this stays for the "-" case,
        // which is how "unreachable" gets its connection failure.
        std::vector<std::string> at = {"--host", "127.0.0.1", "--port", std::to_string(deadPort())};
        // An empty option list still starts a simulator with default options; only a leading "-"
        // means none.
        if (c.sim.empty() || c.sim[0] != "-") {
            sim = std::make_unique<SimProcess>(c.sim);
            at = sim->at();
        }
        const CliResult r = runCli(at + c.cli);
        EXPECT_EQ(r.status, 1) << r.err;
        // The whole failure report must fit on one stderr line.
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        // rfind with position 0 only matches at the start, so this checks that stderr begins with
        // the program prefix.
        EXPECT_EQ(r.err.rfind("orvento-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(CliErrors, InvalidOptionsExitWithStatusTwo)
{
    // The empty list has no subcommand at all; the rest cover unknown options or subcommands,
    // surplus arguments, bad ports, a missing value and out-of-range or conflicting capture
    // options.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--bogus", "identify"},
        {"frobnicate"},
        {"identify", "--extra"},
        {"--port", "0", "identify"},
        {"--port", "http", "identify"},
        {"--host"},
        {"capture", "--channels", "3"},
        {"capture", "--step", "18"},
        {"capture", "--range", "3"},
        {"capture", "--range", "E=5"},
        {"capture", "--level", "30"},
        {"capture", "--slope", "up"},
        {"capture", "--mode", "roll"},
        {"capture", "--pretrigger", "95%"},
        {"capture", "--fast", "--hires"},
        {"capture", "--records", "0"},
        {"capture", "--db=1"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        // Nothing listens there: an option that slipped through would fail with 1 instead.
        const CliResult r = runCli(std::vector<std::string>{"--host", "127.0.0.1", "--port", std::to_string(deadPort())} + args);
        // Status 2 marks a usage error, apart from the status 1 of runtime failures in the test
        // above.
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("orvento-cli: ", 0), 0u) << r.err;
    }
}

TEST(CliHelp, ListsTheSubcommandsAndTheirOptions)
{
    // Help must succeed with status 0 and name the subcommands and global options on stdout.
    CliResult r = runCli({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* s : {"identify", "calibration", "capture", "--host", "--port"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s;
    // Help after a subcommand lists that subcommand's own options.
    r = runCli({"capture", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* s : {"--mode", "--channels", "--step", "--fast", "--hires", "--db", "--range", "--trigger", "--slope",
                          "--level", "--pretrigger", "--records", "--csv"})
        EXPECT_NE(r.out.find(s), std::string::npos) << s;
}

// A zero exit status after each signal means the simulator exited normally rather than being
// killed, since stop returns -1 when the signal ends the process.
TEST(SimProgram, StopsCleanlyOnSigintAndSigterm)
{
    for (int sig : {SIGINT, SIGTERM}) {
        SimProcess sim({});
        // With a client connected too.
        const CliResult r = runCli(sim.at() + std::vector<std::string>{"identify"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sim.stop(sig), 0) << "signal " << sig;
    }
}

TEST(SimProgram, RefusesBadOptions)
{
    // An unknown device code must be refused while the options are parsed.
    std::vector<std::string> args = {"--device", "999"};
    // The simulator is started by hand, not through SimProcess, because SimProcess expects a
    // listening line and would report a start failure.
    auto argv = argvOf(ORV_SIM_PATH, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(ORV_SIM_PATH, argv.data());
        ::_exit(127);
    }
    const int status = waitFor(pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
