// orvento-cli and waveform files: capture --out against orvento-sim, wfd-info
// and wfd-export on files written here, and a clear one-line failure for every
// file that cannot be read.
#include "Processes.h"

#include "display/ValueMapping.h"
#include "history/WaveformFile.h"
#include "link/AnsiText.h"
#include "link/ScopeTables.h"

#include <cstdio>

using namespace orv;
using namespace orv::clitest;

namespace {

// True when part occurs anywhere in text; an empty part matches every text.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Reads a whole waveform file into a fresh TWaveForm. A failed read is only a non-fatal
// expectation carrying the reader's message, and w is still returned, so the caller's own ASSERTs
// on MaxWaveForm are what stop the test.
TWaveForm readBack(const std::string& path)
{
    TWaveForm w;
    const WaveFileResult r = readWaveformFile(path, w);
    EXPECT_TRUE(r.ok()) << r.message;
    return w;
}

// Captures three two-channel frames at step 8 from the simulator, then checks that every stored
// frame carries the device, timebase, channel ranges, probe and trigger that were requested, and
// the samples in volts.
TEST(CliWaveform, CaptureStoresEachRecordWithTheConfigurationInForce)
{
    struct Case {
        const char* device;
        const char* rangeB;     // --range B=...
        int indexB;             // its program range index in the family's table
        const char* valueTextB; // its range text
    };
    // The cases use different devices, so the expected index of the B range comes from each
    // family's own table and is listed per case rather than derived from the range value.
    for (const Case c : {Case{"132", "5", 4, "\u00b15.0V"}, Case{"131", "2", 2, "\u00b12.0V"}}) {
        SCOPED_TRACE(c.device);
        SimProcess sim({"--device", c.device, "--signal", "A=dc,level=1.25", "--signal", "B=dc,level=-1.5"});
        TempDir dir;
        const std::string out = dir.file("run.wfd");
        // Trigger on B, falling and 100 samples of pre-trigger, so the Trigger checks below can
        // match channel 2, slope 2 and PreTrigger 100.
        const CliResult r = runCli(sim.at() + std::vector<std::string>{
                                                  "capture", "--frames", "3", "--channels", "2", "--step", "8",
                                                  "--range", std::string("B=") + c.rangeB, "--trigger", "B", "--slope",
                                                  "falling", "--pretrigger", "100", "--out", out});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Stored 3 frames in " + out + "\n");
        const TWaveForm w = readBack(out);
        // MaxWaveForm is the newest index, not a count: three frames give 2.
        ASSERT_EQ(w.MaxWaveForm, 2);
        for (const T_WaveForm& f : w.WaveForms) {
            const TScope& s = f.Scope;
            EXPECT_EQ(s.ScopeHardware.Device, std::atoi(c.device));
            EXPECT_EQ(s.ScopeMode, UNIVERSAL_SCOPE);
            EXPECT_EQ(s.TPS.TPSIndex, 8);
            EXPECT_EQ(text(s.TPS.TPSText), "2ms");
            EXPECT_TRUE(s.TPS.Fast);
            EXPECT_EQ(s.TPS.DoubleBuffer, 1);
            // Two channels are stored as code 1; the crafted frame below with A and C on is
            // reported as "code 1" as well.
            EXPECT_EQ(s.ActiveChannels, 1);
            EXPECT_TRUE(s.ChannelA.Active && s.ChannelB.Active);
            EXPECT_FALSE(s.ChannelC.Active || s.ChannelD.Active);
            EXPECT_EQ(s.ChannelB.Index, c.indexB);
            EXPECT_EQ(text(s.ChannelB.ValueText), c.valueTextB);
            EXPECT_EQ(text(s.ChannelA.ChannelType.ProbeCaption), "1:1");
            EXPECT_EQ(text(s.ChannelA.ChannelType.Dimension), "V");
            EXPECT_EQ(s.Trigger.Channel, 2);
            EXPECT_EQ(s.Trigger.Slope, 2);
            EXPECT_EQ(s.Trigger.PreTrigger, 100);
            EXPECT_EQ(s.MoreData.AutomotiveMode, 99);
            // The samples in volts, with the display state of a fresh start.
            const std::size_t perChannel = static_cast<std::size_t>(s.BufferSize / 2);
            ASSERT_EQ(f.ChAData.ChData.size(), perChannel);
            ASSERT_EQ(f.ChBData.ChData.size(), perChannel);
            EXPECT_TRUE(f.ChCData.ChData.empty());
            // One raw step is the half-range divided by 128. Range 5 gives 5/128 ≈ 0.039 V, so B
            // may be off by 0.023 V. Channel A stays on ±20 V, which gives 0.156 V per step and a
            // tolerance of about 0.094 V.
            const double lsbB = std::atof(c.rangeB) / 128;
            // First, middle and last sample of the record.
            for (std::size_t i : {std::size_t(0), perChannel / 2, perChannel - 1}) {
                EXPECT_NEAR(f.ChAData.ChData[i], 1.25, 20.0 / 128 * 0.6);
                EXPECT_NEAR(f.ChBData.ChData[i], -1.5, lsbB * 0.6);
            }
            EXPECT_EQ(f.ChAData.Invert2, -1);
            EXPECT_EQ(f.ChAData.Bi, 1.0);
            EXPECT_EQ(f.ChAData.DCOffset, 0.0);
        }
    }
}

TEST(CliWaveform, CaptureKeepsTheNewest999FramesAndRollScreens)
{
    SimProcess sim({"--signal", "A=dc,level=2"});
    TempDir dir;
    // Step 0 records are short: 21 samples.
    CliResult r = runCli(sim.at() + std::vector<std::string>{"capture", "--step", "0", "--frames", "1001", "--out",
                                                             dir.file("many.wfd")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "Stored 999 frames")) << r.out;
    EXPECT_TRUE(has(r.out, "the newest 999 of 1001")) << r.out;
    WaveformReader reader;
    ASSERT_TRUE(reader.open(dir.file("many.wfd")));
    // 999 kept frames give a newest index of 998.
    EXPECT_EQ(reader.maxWaveForm(), 998);

    // The uninterrupted mode: a frame is a roll screen of 60 chart positions at step 0.
    r = runCli(sim.at() + std::vector<std::string>{"capture", "--mode", "continuous", "--step", "0", "--frames", "2",
                                                   "--out", dir.file("roll.wfd")});
    ASSERT_EQ(r.status, 0) << r.err;
    const TWaveForm w = readBack(dir.file("roll.wfd"));
    ASSERT_EQ(w.MaxWaveForm, 1);
    // Index 1 is the second and newest of the two stored frames.
    const T_WaveForm& f = w.WaveForms[1];
    EXPECT_EQ(f.Scope.ScopeMode, CONTINUOUS);
    EXPECT_EQ(text(f.Scope.TPS.TPSText), "2s");
    ASSERT_EQ(f.ChAData.ChData.size(), 60u);
    // Roll screens store chart positions, not volts. 2 V on the ±20 V range lies at 1280 + 2/20 ×
    // 1280 = 1408. The tolerance is one raw step scaled the same way: 0.156/20 × 1280 = 10
    // positions.
    EXPECT_NEAR(f.ChAData.ChData[30], 1280 + 2.0 / 20 * 1280, 20.0 / 128 / 20 * 1280);
    // ... and the export turns the positions back into volts.
    r = runCli({"wfd-export", dir.file("roll.wfd"), "--frame", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto ls = lines(r.out);
    // A header line plus one line for each of the 60 positions.
    ASSERT_EQ(ls.size(), 61u);
    EXPECT_EQ(ls[0], "sample,time_s,A (V)");
    EXPECT_NEAR(std::stod(fields(ls[31])[2]), 2.0, 20.0 / 128);
    EXPECT_NEAR(std::stod(fields(ls[31])[1]), 30.0 / 30, 1e-9) << "30 points per second at step 0";
}

// A laboratory frame on channels A and C (C through a 20 A current clamp),
// triggered on C, recorded in an ignition test; and an uninterrupted frame.
std::vector<T_WaveForm> craftedFrames()
{
    T_WaveForm lab;
    TScope& s = lab.Scope;
    s.ScopeType.setBytes("Orvento 3   ZEFA");
    s.SerialNo.setBytes("SN-7");
    s.ScopeHardware.Device = 132;
    s.ScopeMode = UNIVERSAL_SCOPE;
    s.TPS.TPSIndex = 7; // 1 ms per screen
    setText(s.TPS.TPSText, "1ms");
    // 202 samples in all for two active channels, which wfd-info reports as 101 per channel.
    s.BufferSize = 2 * 101;
    s.ActiveChannels = 1;
    s.ChannelA.Active = true;
    s.ChannelA.Index = 6;
    setText(s.ChannelA.ValueText, "\u00b120.0V");
    s.ChannelA.ChannelType.Dimension.setBytes("V");
    s.ChannelC.Active = true;
    s.ChannelC.Index = 3;
    setText(s.ChannelC.ValueText, "\u00b12.0V");
    s.ChannelC.ChannelType.Name.setBytes("Current clamp 20A");
    s.ChannelC.ChannelType.ProbeCaption.setBytes("20A");
    s.ChannelC.ChannelType.Dimension.setBytes("A");
    // Factor 10 scales the clamp's volts into amperes in the export: -0.01 × i V becomes -0.1 × i
    // A.
    s.ChannelC.ChannelType.Factor = 10;
    s.ChannelC.AC = false;
    // The aggregate fills the fields in declaration order. wfd-info reads them as channel C,
    // falling, single, level 0.75 and 20 samples of pre-trigger.
    s.Trigger = TSynchronization{3, 2, 0.75, 2, 20, 0};
    s.MoreData.AutomotiveMode = 2;
    s.MoreData.AutomotiveComboIndex = 4;
    for (int i = 0; i < 101; ++i) {
        lab.ChAData.ChData.push_back(0.5 * i);
        lab.ChCData.ChData.push_back(-0.01 * i);
    }

    T_WaveForm roll;
    // Copies the lab configuration, so channel C stays on with no samples. The export header of
    // this frame still names C (A) while only A has data.
    roll.Scope = s;
    roll.Scope.ScopeMode = CONTINUOUS;
    roll.Scope.TPS.TPSIndex = 0;
    roll.Scope.MoreData.AutomotiveMode = 99;
    setText(roll.Scope.TPS.TPSText, "2s");
    // The ChannelDisplay below repeats these three settings, so valueToPosition encodes with
    // exactly the inversion and shift that the export has to undo.
    roll.ChAData.Invert1 = 2560; // inverted and shifted: the export undoes both
    roll.ChAData.Invert2 = 1;
    roll.ChAData.YShift.YZero = 100;
    ChannelDisplay d;
    d.Invert1 = 2560;
    d.Invert2 = 1;
    d.shift.YZero = 100;
    for (int i = 0; i < 60; ++i)
        roll.ChAData.ChData.push_back(valueToPosition(0.25 * i - 5, 20.0, d));
    return {lab, roll};
}

TEST(CliWaveform, InfoDescribesEveryFrame)
{
    TempDir dir;
    const std::string path = dir.file("crafted.wfd");
    // Writes the two crafted frames, so every expected line is known in advance, including frame
    // 1's mode.
    ASSERT_TRUE(writeWaveformFile(path, craftedFrames()));
    const CliResult r = runCli({"wfd-info", path});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& o = r.out;
    // Each part is only required to appear somewhere in the output, not on a given line or in this
    // order.
    for (const char* part : {
             "Frames: 2 (newest index 1)",
             "Frame 0:",
             "Instrument: Orvento 3   ZEFA, serial SN-7, device 132 (seven-range)",
             "Mode:       lab scope",
             "Test:       automotive ignition, list position 4",
             "Timebase:   1ms (step 7, fast), record 202 samples, 101 per channel",
             "Channels:   A, C (code 1)",
             "A: on   range \u00b120.0V (index 6, +-20 V)",
             "C: on   range \u00b12.0V (index 3, +-2 V), probe \"Current clamp 20A\" 20A in A (factor 10, offset 0), ZBL",
             "B: off",
             "Trigger:    channel C, falling, single, level 0.75 (10 A), pre-trigger 20 samples",
             "Frame 1:",
             "Mode:       uninterrupted",
         })
        EXPECT_TRUE(has(o, part)) << part << "\n" << o;
}

TEST(CliWaveform, ExportWritesTheReadingsOfTheChannelsThatWereOn)
{
    TempDir dir;
    const std::string path = dir.file("crafted.wfd");
    ASSERT_TRUE(writeWaveformFile(path, craftedFrames()));
    CliResult r = runCli({"wfd-export", path, "--frame", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto ls = lines(r.out);
    // A header line plus 101 sample lines for frame 0.
    ASSERT_EQ(ls.size(), 1u + 101);
    EXPECT_EQ(ls[0], "sample,time_s,A (V),C (A)");
    // Time 0 at the trigger point (pre-trigger 20 samples, 10 us apart).
    for (int i : {0, 20, 100}) {
        const auto f = fields(ls[static_cast<std::size_t>(i + 1)]);
        ASSERT_EQ(f.size(), 4u);
        EXPECT_EQ(std::stoi(f[0]), i);
        // Sample 0 lies 20 samples before the trigger, at -0.2 ms; sample 100 lies at +0.8 ms.
        EXPECT_NEAR(std::stod(f[1]), (i - 20) * 1e-5, 1e-12);
        EXPECT_NEAR(std::stod(f[2]), 0.5 * i, 1e-9);
        EXPECT_NEAR(std::stod(f[3]), -0.1 * i, 1e-9); // the clamp's factor 10
    }
    // The --frame=value form is accepted, and the option may come before the file path.
    r = runCli({"wfd-export", "--frame=1", path});
    ASSERT_EQ(r.status, 0) << r.err;
    ls = lines(r.out);
    ASSERT_EQ(ls.size(), 61u);
    EXPECT_EQ(ls[0], "sample,time_s,A (V),C (A)");
    for (int i : {0, 59})
        EXPECT_NEAR(std::stod(fields(ls[static_cast<std::size_t>(i + 1)])[2]), 0.25 * i - 5, 1e-9);
}

TEST(CliWaveform, UnreadableFilesGiveOneLineAndAStatus)
{
    TempDir dir;
    const std::string good = dir.file("good.wfd");
    ASSERT_TRUE(writeWaveformFile(good, craftedFrames()));
    const std::string shortFile = dir.file("short.wfd");
    {
        // The first 4096 bytes of a valid file make a file that is far shorter than the fixed size
        // the reader expects.
        std::string head(4096, '\0');
        std::ifstream(good, std::ios::binary).read(head.data(), 4096);
        std::ofstream(shortFile, std::ios::binary) << head;
    }
    const std::string badMax = dir.file("badmax.wfd");
    ASSERT_TRUE(writeWaveformFile(badMax, craftedFrames()));
    {
        std::fstream f(badMax, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites the first four bytes of the file with 1000 in little-endian order. The reader
        // takes them as the newest frame index, one above the highest allowed.
        f.write("\xE8\x03\x00\x00", 4); // 1000
    }
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Status 1 marks a file or capture that failed, and status 2 marks a command line that was
    // rejected. Only a fragment of each message is matched, except for the first case.
    const Case cases[] = {
        {{"wfd-info", shortFile}, 1, "The file is too short for a waveform file: 4096 of 641784008 bytes."},
        {{"wfd-export", shortFile, "--frame", "0"}, 1, "too short"},
        {{"wfd-info", badMax}, 1, "newest frame index is 1000, expected 0 to 999"},
        {{"wfd-info", dir.file("missing.wfd")}, 1, "cannot open"},
        {{"wfd-info", dir.path}, 1, "cannot open"},
        {{"wfd-export", good, "--frame", "2"}, 2, "holds frames 0 to 1, not frame 2"},
        {{"wfd-export", good}, 2, "needs --frame"},
        {{"wfd-export", good, "--frame", "1000"}, 2, "invalid value \"1000\" for --frame"},
        {{"wfd-info"}, 2, "needs a waveform file"},
        {{"wfd-info", good, good}, 2, "unexpected argument"},
        {{"capture", "--out", dir.file("no/such/folder/x.wfd"), "--port", std::to_string(deadPort())}, 1,
         "the folder"},
        {{"capture", "--out", dir.file("x.wfd"), "--csv", dir.file("x.csv")}, 2, "exclude each other"},
        {{"capture", "--mode", "continuous", "--step", "7", "--out", dir.file("x.wfd")}, 2, "no roll screen at step 7"},
    };
    for (const Case& c : cases) {
        // The trace names the command and its first argument, if there is one.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, c.status);
        // Failures must write nothing to standard output, only to the error stream.
        EXPECT_TRUE(r.out.empty()) << r.out;
        ASSERT_FALSE(r.err.empty());
        const auto ls = lines(r.err);
        EXPECT_TRUE(has(ls[0], c.message)) << r.err;
        // One line of reason; a usage error adds the hint to --help.
        EXPECT_EQ(ls.size(), c.status == 2 ? 2u : 1u) << r.err;
    }
}

} // namespace
