// Records: layouts per scope mode and channel count, reading in chunks, the
// range numbering and calibration as seen through the program's conversion,
// sample interval units, trigger and pre-trigger, synchronisation status,
// single measurements and the time a record takes.
#include "SimHarness.h"

#include "link/ScopeTables.h"

#include <cmath>

using namespace orv;
using namespace orv::sim;
using namespace orv::sim::testing;

namespace {

// Every setting of one acquisition, with its defaults: universal scope, one channel, range 7 on
// all inputs, an interval of 1000 (ns on seven-range, µs on six-range devices), 4001 bytes,
// trigger source 1 with slope 0, no pre-trigger and no time limit.
struct Acq {
    std::uint8_t mode = UNIVERSAL_SCOPE;
    std::uint8_t channels = 1;
    std::array<std::uint8_t, 4> ranges{7, 7, 7, 7};
    std::uint32_t interval = 1000;
    std::uint16_t size = 4001;
    std::uint8_t source = 1;
    std::uint8_t slope = 0;
    std::int16_t level = 0; // level units x 1000
    std::uint16_t pre = 0;
    std::uint32_t timeLimit = 0;
};

class SimRecords : public SimHarness {
protected:
    // Sends SM, SC, SD, SS, SY, SB, SP and ST in that order with big-endian parameters, and
    // asserts that each one is echoed and not refused.
    void configure(const Acq& s)
    {
        auto ok = [&](const char* code, Bytes p) { ASSERT_EQ(codeOf(command(code, p)), code) << code; };
        ok("SM", {s.mode});
        ok("SC", {s.channels});
        ok("SD", Bytes(s.ranges.begin(), s.ranges.end()));
        Bytes p;
        putBE32(p, s.interval);
        ok("SS", p);
        p.clear();
        p = {s.source, s.slope};
        // The signed level is sent as its two's-complement 16-bit value, so -450 goes out as
        // 0xFE3E.
        putBE16(p, static_cast<std::uint16_t>(s.level));
        ok("SY", p);
        p.clear();
        putBE16(p, s.size);
        ok("SB", p);
        p.clear();
        putBE16(p, s.pre);
        ok("SP", p);
        p.clear();
        putBE32(p, s.timeLimit);
        ok("ST", p);
    }
    // Takes a record and reads it back in chunks; returns the sync status.
    int take(Bytes& record, int size)
    {
        // RM is answered once the record is taken; its reply is 2 length bytes, 2 code bytes, one
        // status byte at offset 4 and 2 trailing bytes, 7 in all; readRecord then fetches size
        // bytes with GB.
        const Bytes rm = command("RM");
        EXPECT_EQ(codeOf(rm), "RM");
        EXPECT_EQ(rm.size(), 7u) << "the reply carries the status byte";
        record = readRecord(size);
        // -1 cannot be a status byte, so a reply of the wrong size makes every later status check
        // fail.
        return rm.size() == 7 ? rm[4] : -1;
    }
    // Picks every stride-th byte starting at first, which in an interleaved record is one channel,
    // and converts each to volts with that channel's calibration and range.
    std::vector<double> volts(const Converter& conv, const Bytes& rec, int channel, int stride, int first)
    {
        std::vector<double> v;
        for (std::size_t i = static_cast<std::size_t>(first); i < rec.size(); i += static_cast<std::size_t>(stride))
            v.push_back(conv.volts(channel, rec[i]));
        return v;
    }
    // Starts the given device with --instant and four constant inputs matching kLevels: A 1.5 V, B
    // -2.5 V, C 4 V and D -7 V.
    static SimOptions dcInputs(const char* device = "132")
    {
        return withArgs({"--device", device, "--instant", "--signal", "A=dc,level=1.5", "--signal", "B=dc,level=-2.5",
                         "--signal", "C=dc,level=4", "--signal", "D=dc,level=-7"});
    }
};

constexpr double kLevels[4] = {1.5, -2.5, 4.0, -7.0};
// One step of the converter on ±20 V plus the calibration's gain.
constexpr double kTol20 = 20.0 / 128.0 * 0.6;

TEST_F(SimRecords, InterleavesTheStreamedChannels)
{
    startSim(dcInputs());
    Converter conv;
    readCalibration(conv);
    for (std::uint8_t count : {1, 2, 4}) {
        SCOPED_TRACE(int(count));
        Acq s;
        s.channels = count;
        s.size = 4003; // not a multiple of the channel count
        configure(s);
        Bytes rec;
        take(rec, s.size);
        ASSERT_EQ(rec.size(), 4003u);
        for (std::size_t i = 0; i < rec.size(); ++i) {
            // Byte i belongs to channel i mod count plus one: with count 4, byte 6 is channel 3.
            const int ch = static_cast<int>(i % count) + 1;
            ASSERT_NEAR(conv.volts(ch, rec[i]), kLevels[ch - 1], kTol20) << "byte " << i;
        }
    }
}

TEST_F(SimRecords, DistributorModesDeliverFourBlocks)
{
    startSim(dcInputs());
    Converter conv;
    readCalibration(conv);
    struct Case {
        std::uint8_t mode;
        bool allFromA;
    };
    // DIS and DI fill the four blocks from inputs A, B, C and D in turn; the conventional mode
    // fills every block from A.
    for (const Case c : {Case{DISTRIBUTOR_DIS, false}, Case{DISTRIBUTOR_DI, false}, Case{DISTRIBUTOR_CONVENTIONAL, true}}) {
        SCOPED_TRACE(int(c.mode));
        Acq s;
        s.mode = c.mode;
        s.channels = 1; // the distributor layout always carries four blocks
        // 2002 bytes give four blocks of 500 with two bytes left over, which must hold the
        // mid-scale code 128.
        s.size = 2002;
        configure(s);
        Bytes rec;
        take(rec, s.size);
        ASSERT_EQ(rec.size(), 2002u);
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 500; ++j)
                ASSERT_NEAR(conv.volts(k + 1, rec[k * 500 + j]), kLevels[c.allFromA ? 0 : k], kTol20)
                    << "block " << k << " sample " << j;
        EXPECT_EQ(rec[2000], 128);
        EXPECT_EQ(rec[2001], 128);
    }
}

TEST_F(SimRecords, ServesAnyChunkOfTheRecordEchoingItsParameters)
{
    startSim(withArgs({"--instant"}));
    Acq s;
    s.size = 5001;
    configure(s);
    Bytes rec;
    take(rec, 5001);
    // lastRecord() is the simulator's own copy of the record, so the chunked read can be compared
    // with it byte for byte.
    const Bytes& whole = server->instrument().lastRecord().bytes;
    EXPECT_EQ(rec, whole) << "four requests of 1400, 1400, 1400, 801 give the record";
    EXPECT_EQ(server->count("GB"), 4);

    Bytes reply = command("GB", {0x13, 0x80, 0x00, 0x40}); // 4992, 64: runs past the end
    // From 4992, only 9 of the 5001 bytes remain, so the data is the 4-byte echo followed by those
    // 9 record bytes.
    ASSERT_EQ(dataOf(reply).size(), 4u + 9u);
    EXPECT_EQ(Bytes(reply.begin() + 4, reply.begin() + 8), (Bytes{0x13, 0x80, 0x00, 0x40}));
    EXPECT_EQ(Bytes(reply.begin() + 8, reply.end() - 2), Bytes(whole.end() - 9, whole.end()));

    reply = command("GB", {0x13, 0x89, 0x05, 0x78}); // starts at the end: the echo alone
    EXPECT_EQ(reply, buildFrame("GB", Bytes{0x13, 0x89, 0x05, 0x78}));
    // 0x1389 = 5001 is one past the last byte and 0x0578 = 1400 is the count, so the frame is 4
    // header bytes, 4 echo bytes and 2 trailing bytes: 10.
    EXPECT_EQ(reply.size(), 10u);
}

TEST_F(SimRecords, SevenRangeNumberingAndCalibrationGiveTheInputVoltage)
{
    // Input A at 60 % of each range's full scale, read through the program's
    // conversion with the program's range index: wrong numbering or a wrong
    // calibration model shows as a wrong voltage.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Full scale of the program's range index i.
        const double fs = AchannelDividersZefa[i];
        // The program's indices 0 to 6 map to device numbers 0-3 and 5-7, skipping 4: index 4
        // sends 5 and index 6 sends 7.
        const std::uint8_t internal = static_cast<std::uint8_t>(i <= 3 ? i : i + 1);
        const std::string sig = "A=dc,level=" + std::to_string(0.6 * fs);
        // Drops the server and the client so that each range starts a fresh simulator with its own
        // signal on A.
        server.reset();
        client.close();
        client = FrameClient{};
        startSim(withArgs({"--device", "132", "--instant", "--signal", sig.c_str()}));
        Acq s;
        s.ranges = {internal, 7, 7, 7};
        s.size = 100;
        configure(s);
        Converter conv;
        readCalibration(conv);
        // The converter is told the full scale of the program's index, so a wrong device number
        // shows up as a wrong voltage.
        conv.setRange(1, fs);
        Bytes rec;
        take(rec, 100);
        ASSERT_FALSE(rec.empty());
        // The tolerance is 0.6 of one code step of this range.
        EXPECT_NEAR(conv.volts(1, rec[50]), 0.6 * fs, fs / 128.0 * 0.6);
    }
}

TEST_F(SimRecords, SixRangeScalesThroughItsOwnTable)
{
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // The six-range device has its own full-scale table and numbers its ranges 0 to 5 with no
        // gap.
        const double fs = AchannelDividers[i];
        const std::string sig = "D=dc,level=" + std::to_string(-0.45 * fs);
        server.reset();
        client.close();
        client = FrameClient{};
        startSim(withArgs({"--device", "131", "--instant", "--signal", sig.c_str()}));
        Acq s;
        s.channels = 4;
        // Only D is tested: four interleaved channels in 400 bytes give 100 samples each, and byte
        // 203 (203 mod 4 = 3) is a D sample.
        s.ranges = {5, 5, 5, static_cast<std::uint8_t>(i)};
        // On this device 2 means 2 µs.
        s.interval = 2;
        s.size = 400;
        configure(s);
        Converter conv;
        readCalibration(conv);
        conv.setRange(4, fs);
        Bytes rec;
        take(rec, 400);
        ASSERT_EQ(rec.size(), 400u);
        EXPECT_NEAR(conv.volts(4, rec[203]), -0.45 * fs, fs / 128.0 * 0.6);
    }
}

TEST_F(SimRecords, SampleIntervalIsNanosecondsOnSevenRangeAndMicrosecondsOnSixRange)
{
    struct Case {
        const char* device;
        std::uint32_t interval;
        int samplesPerPeriod;
    };
    // A 1000 Hz sine has a 1 ms period: 1 ms / 1000 ns = 1000 and 1 ms / 250 ns = 4000 samples on
    // device 132; 1 ms / 10 µs = 100 on device 131 and 1 ms / 2 µs = 500 on device 135.
    for (const Case c : {Case{"132", 1000, 1000}, Case{"132", 250, 4000}, Case{"131", 10, 100}, Case{"135", 2, 500}}) {
        SCOPED_TRACE(c.device);
        server.reset();
        client.close();
        client = FrameClient{};
        startSim(withArgs({"--device", c.device, "--instant", "--signal", "A=sine,freq=1000,amp=5,noise=0"}));
        Acq s;
        // Range 6 on device 132 and range 4 on the six-range devices, the same on all four inputs.
        s.ranges = {static_cast<std::uint8_t>(c.device == std::string("132") ? 6 : 4), 0, 0, 0};
        s.ranges[1] = s.ranges[2] = s.ranges[3] = s.ranges[0];
        s.interval = c.interval;
        // Three periods plus one byte, so that at least two rising crossings fall inside the
        // record.
        s.size = static_cast<std::uint16_t>(c.samplesPerPeriod * 3 + 1);
        configure(s);
        Bytes rec;
        take(rec, s.size);
        // Rising crossings of the zero code, one period apart.
        std::vector<int> ups;
        for (std::size_t i = 1; i < rec.size(); ++i)
            if (rec[i - 1] < 128 && rec[i] >= 128)
                ups.push_back(static_cast<int>(i));
        ASSERT_GE(ups.size(), 2u);
        // Allows two samples plus one percent of the period for where the quantised crossing
        // lands.
        EXPECT_NEAR(ups[1] - ups[0], c.samplesPerPeriod, 2 + c.samplesPerPeriod / 100);
    }
}

// One trigger set-up: the source input (1 = A, 2 = B), the slope (1 rising, 2 falling), the level
// and the pre-trigger sample count.
struct TriggerCase {
    const char* name;
    std::uint8_t source;
    std::uint8_t slope;
    std::int16_t level; // level units x 1000 on ±20 V: volts = level / 1000 * 20 / 1.5
    std::uint16_t pre;
};

void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class SimTrigger : public SimRecords, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(SimTrigger, PlacesTheCrossingAtThePreTriggerIndex)
{
    const TriggerCase& c = GetParam();
    startSim(withArgs({"--instant", "--signal", "A=sine,freq=1000,amp=8,noise=0.05", "--signal",
                       "B=triangle,freq=700,amp=9,noise=0.05"}));
    Converter conv;
    readCalibration(conv);
    // By the formula above, 300 gives 4 V, -450 gives -6 V and 500 about 6.67 V, all inside the 8
    // V and 9 V swings of A and B.
    const double level = c.level / 1000.0 * 20.0 / 1.5;
    // Three rounds meet the signals at different phases, so the trigger has to be found each time
    // and not by chance.
    for (int round = 0; round < 3; ++round) {
        Acq s;
        s.channels = 2;
        // Two channels in 6002 bytes give 3001 samples per channel.
        s.size = 6002;
        s.source = c.source;
        s.slope = c.slope;
        s.level = c.level;
        s.pre = c.pre;
        configure(s);
        Bytes rec;
        take(rec, s.size);
        ASSERT_TRUE(server->instrument().lastRecord().triggered);
        // Takes the source channel's bytes from the interleaved record: channel 1 from byte 0,
        // channel 2 from byte 1.
        const std::vector<double> v = volts(conv, rec, c.source, 2, c.source - 1);
        ASSERT_EQ(v.size(), 3001u);
        const int p = c.pre;
        const double sign = c.slope == 1 ? 1.0 : -1.0;
        // At 1 µs per sample the signals move 0.025 V to 0.045 V per sample.
        EXPECT_GT(sign * (v[p + 40] - level), 0.5) << "round " << round;
        // The sample at the pre-trigger index is within 0.35 V of the level; 40 samples later it
        // is past the level by more than 0.5 V in the slope's direction, and where there is room,
        // 40 samples earlier it is short of the level by as much.
        EXPECT_NEAR(v[p], level, 0.35);
        if (p >= 40) {
            EXPECT_LT(sign * (v[p - 40] - level), -0.5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Slopes, SimTrigger,
                         ::testing::Values(TriggerCase{"RisingOnA", 1, 1, 300, 0},
                                           TriggerCase{"RisingOnAWithPreTrigger", 1, 1, 300, 1200},
                                           TriggerCase{"FallingOnANegativeLevel", 1, 2, -450, 700},
                                           TriggerCase{"RisingOnB", 2, 1, -200, 2000},
                                           TriggerCase{"FallingOnB", 2, 2, 500, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimRecords, RunsFreeWithoutSlopeOrWhenTheLevelIsNeverCrossed)
{
    // Without --instant the record takes loop time, which the tick counts below measure.
    startSim(withArgs({"--signal", "A=sine,freq=1000,amp=8"}));
    Acq s;
    s.size = 4001; // 4 ms at 1 µs
    s.slope = 0;
    configure(s);
    std::uint64_t t0 = loop.tickCount();
    command("RM");
    EXPECT_FALSE(server->instrument().lastRecord().triggered);
    EXPECT_GE(loop.tickCount() - t0, 4u) << "the record takes its own duration";
    EXPECT_LE(loop.tickCount() - t0, 6u);

    s.slope = 1;
    s.level = 1500;      // 20 V: above the signal
    s.timeLimit = 10000; // µs
    configure(s);
    t0 = loop.tickCount();
    command("RM");
    EXPECT_FALSE(server->instrument().lastRecord().triggered);
    // 10000 µs is 10 ms spent waiting for a crossing, plus the 4 ms the record itself takes.
    EXPECT_GE(loop.tickCount() - t0, 14u) << "waits the time limit, then records";
    EXPECT_EQ(readRecord(4001).size(), 4001u);
}

TEST_F(SimRecords, AnswersTheRecordRequestWhenTheRecordIsComplete)
{
    startSim();
    Acq s;
    s.interval = 540000; // ns: 926 intervals = 0.5 s
    s.size = 927;
    configure(s);
    client.sendBytes(buildFrame("RM", {}));
    // After 450 of the 500 ticks no reply has come; the frame then arrives close to tick 500.
    loop.advance(450);
    client.pump();
    EXPECT_TRUE(client.in.empty()) << "still taking the record";
    ASSERT_TRUE(loop.runUntil([&] { client.pump(); return client.frameReady(); }, 1000));
    EXPECT_NEAR(double(loop.tickCount()), 500.0, 30.0);
}

TEST_F(SimRecords, ReportsCylinderOneOnlyInTheConventionalDistributorMode)
{
    startSim(withArgs({"--instant"}));
    Acq s;
    s.mode = DISTRIBUTOR_CONVENTIONAL;
    s.interval = 500;
    // 16000 bytes in four blocks of 4000; take returns the status byte, which must be 1 here.
    s.size = 16000;
    configure(s);
    for (int i = 0; i < 3; ++i) {
        Bytes rec;
        EXPECT_EQ(take(rec, 16000), 1);
        // Every block opens shortly before a firing line.
        for (int k = 0; k < 4; ++k) {
            const auto b = rec.begin() + k * 4000;
            const auto peak = std::max_element(b, b + 4000);
            // Each peak lies more than 80 codes above mid-scale and about 4000/16 = 250 samples
            // into its block, within 100.
            EXPECT_GT(*peak, 128 + 80) << "block " << k;
            EXPECT_NEAR(double(peak - b), 4000.0 / 16, 100.0) << "block " << k;
        }
        loop.advance(37); // the engine turns on
    }
    // Each coil of a distributorless system on its own input: no cylinder-one report.
    s.mode = DISTRIBUTOR_DIS;
    configure(s);
    Bytes rec;
    EXPECT_EQ(take(rec, 16000), 0);
    EXPECT_GT(*std::max_element(rec.begin() + 12000, rec.end()), 128 + 80) << "cylinder four's coil on D";
    s.mode = UNIVERSAL_SCOPE;
    configure(s);
    EXPECT_EQ(take(rec, 16000), 0);
}

TEST_F(SimRecords, NoCylinderOneReportWithoutThePickup)
{
    // An ignition signal on A with sync=0 gives no cylinder-one status, even in the conventional
    // mode.
    startSim(withArgs({"--instant", "--signal", "A=ignition,sync=0,cylinders=6"}));
    Acq s;
    s.mode = DISTRIBUTOR_CONVENTIONAL;
    s.interval = 500;
    s.size = 16000;
    configure(s);
    Bytes rec;
    EXPECT_EQ(take(rec, 16000), 0);
}

TEST_F(SimRecords, SingleMeasurementGivesOneSamplePerChannel)
{
    startSim(dcInputs());
    Converter conv;
    command("SD", {7, 6, 7, 6});
    readCalibration(conv);
    const Bytes reply = command("R1");
    ASSERT_EQ(codeOf(reply), "R1");
    const Bytes d = dataOf(reply);
    ASSERT_EQ(d.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(conv.volts(k + 1, d[k]), kLevels[k], conv.link.CurrentchannelDividers[k + 1].ChannelValue / 100);
}

TEST_F(SimRecords, ClipsAtTheEndsOfTheRange)
{
    startSim(withArgs({"--instant", "--signal", "A=dc,level=3", "--signal", "B=dc,level=-3"}));
    Acq s;
    s.channels = 2;
    s.ranges = {2, 2, 7, 7}; // ±1 V
    s.size = 10;
    configure(s);
    Bytes rec;
    take(rec, 10);
    // 3 V and -3 V lie beyond ±1 V, so A clips to 255 and B to 0, taking turns in the record.
    EXPECT_EQ(rec, (Bytes{255, 0, 255, 0, 255, 0, 255, 0, 255, 0}));
}

TEST_F(SimRecords, ContinuousModeRecordsAreInterleavedToo)
{
    startSim(dcInputs());
    Converter conv;
    readCalibration(conv);
    Acq s;
    s.mode = CONTINUOUS;
    s.channels = 4;
    s.size = 4;
    configure(s);
    Bytes rec;
    // With four channels and a size of 4, the record holds one sample per input, in order A to D.
    take(rec, 4);
    ASSERT_EQ(rec.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(conv.volts(k + 1, rec[k]), kLevels[k], kTol20);
}

} // namespace
