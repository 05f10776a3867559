// Identification and configuration commands: parameters sent, values written
// back, refusals, reply-code rules and the connection sequence.
#include "LinkFixture.h"

#include "link/ScopeTables.h"

using namespace orv;
using namespace orv::testing;

namespace {
using Bytes = std::vector<std::uint8_t>;

class Commands : public LinkFixture {};

// Only ChannelIndex is set; ChannelValue stays 0.
std::array<TChannelDev, 4> ranges(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    std::array<TChannelDev, 4> r{};
    r[0].ChannelIndex = a;
    r[1].ChannelIndex = b;
    r[2].ChannelIndex = c;
    r[3].ChannelIndex = d;
    return r;
}
} // namespace

TEST_F(Commands, GetHardwareReadsSevenBytesOrLeavesTheRecordZero)
{
    struct Case {
        const char* name;
        std::string code;
        Bytes data;
        TScopeHardware expect;
        std::uint8_t err;
    } cases[] = {
        {"full", "IG", {5, 132, 2, 1, 9, 8, 7}, {5, 132, 2, 1, 9, 8, 7}, NoError},
        {"extra bytes ignored", "IG", {5, 136, 2, 1, 9, 8, 7, 99, 99}, {5, 136, 2, 1, 9, 8, 7}, NoError},
        {"short", "IG", {5, 132, 2, 1, 9}, {}, DataLenError},
        {"error reply", "EU", {}, {}, UnknownCommand},
    };
    // Seven data bytes fill the record and any extra bytes are ignored; fewer give DataLenError,
    // and an EU reply gives UnknownCommand, both leaving the record zeroed.
    for (const auto& c : cases) {
        peer.respond = [&](const Command&) { peer.send(replyFrame(c.code, c.data)); };
        // Preset to ones, so a failure visibly resets the record to zero.
        TScopeHardware hw{1, 1, 1, 1, 1, 1, 1};
        err = 0;
        link.GetHardware(err, hw);
        EXPECT_EQ(hw, c.expect) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
    }
}

TEST_F(Commands, GetSerialNumberTakesFourteenBytes)
{
    // Sixteen bytes with an embedded NUL; only the first 14 are taken, NUL included.
    Bytes sn{'Z', 'F', '1', '2', '3', 0, '4', '5', '6', '7', '8', '9', 'A', 'B', 'X', 'Y'};
    peer.replies["GN"] = sn;
    std::string text = "old";
    link.GetSerialNumber(err, text);
    // The literal is split after \0 so the digits that follow are not read as part of an octal
    // escape, and the explicit length keeps the NUL.
    EXPECT_EQ(text, std::string("ZF123\0" "456789AB", 14));

    peer.replies["GN"] = Bytes(13, 'Q'); // too short: unchanged
    link.GetSerialNumber(err, text);
    EXPECT_EQ(text, std::string("ZF123\0" "456789AB", 14));
    EXPECT_EQ(err, DataLenError);
}

TEST_F(Commands, RefusedValuesSendNothing)
{
    // Modes 5 and 255 are refused locally, and the argument is left as passed.
    for (std::uint8_t mode : {5, 255}) {
        std::uint8_t m = mode;
        EXPECT_FALSE(link.SetMode(m, err));
        EXPECT_EQ(m, mode);
    }
    // Channel counts 0, 3 and 5 are refused too.
    for (std::uint8_t count : {0, 3, 5}) {
        std::uint8_t n = count;
        EXPECT_FALSE(link.SetActivechannels(n, err));
    }
    // Letting 100 ms of virtual time pass shows that no refused command reached the peer.
    loop.advance(100);
    EXPECT_TRUE(peer.received.empty());
}

TEST_F(Commands, ReplyCodeRules)
{
    // Each setting command answered with "EX" (not an error code) and data.
    peer.respond = [&](const Command&) { peer.send(replyFrame("EX", {3, 3, 3, 3})); };
    std::uint8_t mode = 1;
    EXPECT_TRUE(link.SetMode(mode, err)); // succeeds without adopting
    EXPECT_EQ(mode, 1);
    std::uint8_t count = 2;
    EXPECT_TRUE(link.SetActivechannels(count, err)); // does not look at the code
    EXPECT_EQ(count, 3);
    std::int32_t interval = 200;
    // SetTimePerSample and SetBufferSize fail on the foreign code and keep their inputs.
    EXPECT_FALSE(link.SetTimePerSample(interval, err));
    EXPECT_EQ(interval, 200);
    std::int32_t size = 5001;
    EXPECT_FALSE(link.SetBufferSize(size, err));
    EXPECT_EQ(size, 5001);
    std::int32_t pre = 10;
    // SetPreTriger and SetTimeLimit adopt the data whatever the code: two bytes as 0x0303, four as
    // 0x03030303.
    EXPECT_TRUE(link.SetPreTriger(pre, err));
    EXPECT_EQ(pre, 0x0303);
    std::int32_t limit = 0;
    EXPECT_TRUE(link.SetTimeLimit(limit, err));
    EXPECT_EQ(limit, 0x03030303);
    TSynchronization trig{2, 2, 0.5, 1, 0, 0};
    const TSynchronization before = trig;
    // Presetting err to 77 shows that SetSynchronization resets it to NoError while keeping the
    // trigger unchanged.
    err = 77;
    EXPECT_TRUE(link.SetSynchronization(trig, err));
    EXPECT_EQ(err, NoError);
    EXPECT_EQ(trig, before);
    auto dev = ranges(1, 1, 1, 1);
    link.CurrentchannelDividers[1] = {9, 9.0};
    // SetChannelDividers fails and leaves channel 1's stored divider as it was.
    EXPECT_FALSE(link.SetChannelDividers(dev, err));
    EXPECT_EQ(link.CurrentchannelDividers[1], (TChannelDev{9, 9.0}));
}

TEST_F(Commands, SetChannelDividersMapsTheMissingRangeOfSevenRangeInstruments)
{
    struct Case {
        std::uint8_t device;
        Bytes sent;
        Bytes reply;
        std::array<int, 4> index;
        std::array<double, 4> value;
    } cases[] = {
        {132, {0, 3, 5, 7}, {0, 3, 5, 7}, {0, 3, 4, 6}, {0.2, 2.0, 5.0, 20.0}},
        {136, {0, 3, 5, 7}, {1, 2, 4, 6}, {1, 2, 3, 5}, {0.5, 1.0, 2.0, 10.0}},
        {129, {0, 3, 4, 6}, {0, 3, 4, 5}, {0, 3, 4, 5}, {0.5, 5.0, 10.0, 20.0}},
    };
    // For devices 132 and 136, internal indices from 4 up go out raised by one (0, 3, 4, 6 → 0, 3,
    // 5, 7), and reply values from 4 up come back lowered by one (4 → 3, 6 → 5). Device 129 sends
    // and adopts indices unchanged. The adopted full-scale values are written into both dev and
    // CurrentchannelDividers[1..4].
    for (const auto& c : cases) {
        link.ScopeHardware.Device = c.device;
        peer.received.clear();
        bool busyDuringCall = false;
        peer.respond = [&](const Command&) {
            // Records SendChDiv while the command is in flight; it must be set then and cleared
            // afterwards.
            busyDuringCall = link.SendChDiv;
            peer.send(replyFrame("SD", c.reply));
        };
        auto dev = ranges(0, 3, 4, 6);
        EXPECT_TRUE(link.SetChannelDividers(dev, err));
        EXPECT_TRUE(busyDuringCall);
        EXPECT_FALSE(link.SendChDiv);
        ASSERT_EQ(peer.received.size(), 1u);
        EXPECT_EQ(peer.received[0].params, c.sent) << int(c.device);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(dev[k].ChannelIndex, c.index[k]);
            EXPECT_EQ(dev[k].ChannelValue, c.value[k]);
            EXPECT_EQ(link.CurrentchannelDividers[k + 1].ChannelIndex, c.index[k]);
            EXPECT_EQ(link.CurrentchannelDividers[k + 1].ChannelValue, c.value[k]);
        }
    }
}

TEST_F(Commands, SetChannelDividersRefusesARangeTheFamilyLacks)
{
    setSixRange();
    peer.replies["SD"] = {0, 1, 2, 6}; // a six-range instrument has no index 6
    auto dev = ranges(5, 5, 5, 5);
    link.CurrentchannelDividers[4] = {5, 20.0};
    // On refusal neither dev nor the stored divider changes, and SendChDiv is still cleared.
    EXPECT_FALSE(link.SetChannelDividers(dev, err));
    EXPECT_EQ(dev[0].ChannelIndex, 5);
    EXPECT_EQ(link.CurrentchannelDividers[4], (TChannelDev{5, 20.0}));
    EXPECT_FALSE(link.SendChDiv);
}

TEST(TriggerLevel, EncodesHalfToEvenInSixteenBits)
{
    // Levels are sent as signed thousandths in 16 bits, with ties rounded to even: 1.0625 → 1062.5
    // → 1062, −0.5625 → −562 = 0xFDCE, −0.3 → 65536 − 300 = 0xFED4.
    const std::pair<double, std::uint16_t> cases[] = {
        {0.3, 0x012C}, {-0.3, 0xFED4}, {1.5, 0x05DC}, {-1.5, 0xFA24},
        {0.0, 0x0000}, {1.0625, 1062}, {0.5625, 562}, {-0.5625, 0xFDCE},
    };
    for (auto [level, bits] : cases)
        EXPECT_EQ(encodeTriggerLevel(level), bits) << level;
    // 0x05DD (1501) decodes as (1501 − 65536) / 1000 = −64.035, whereas 0x05DC (1500) gives 1.5
    // and 0xFFFF gives −0.001.
    const std::pair<std::uint16_t, double> back[] = {
        {0xFED4, -0.3}, {0x05DC, 1.5}, {0x05DD, -64.035}, {0x012C, 0.3}, {0xFFFF, -0.001},
    };
    for (auto [bits, level] : back)
        EXPECT_DOUBLE_EQ(decodeTriggerLevel(bits), level) << bits;
}

TEST_F(Commands, SetSynchronizationSendsAndAdoptsTheTrigger)
{
    struct Case {
        Bytes reply;
        TSynchronization expect;
    } cases[] = {
        {{2, 2, 0xFE, 0xD4}, {2, 2, -0.3, 1, 5, 6}},
        {{0, 3, 0x05, 0xDC}, {1, 1, 1.5, 1, 5, 6}},  // source 0 -> 1, slope 3 -> 1
        {{5, 0, 0x05, 0xDD}, {1, 0, -64.035, 1, 5, 6}},
        {{4, 2, 0x00, 0x00}, {4, 2, 0.0, 1, 5, 6}},
    };
    // Every case sends the same request: channel 3, slope 2 and level −0.3 as 0xFED4. Channel,
    // slope and level are then adopted from the reply; a reply channel of 0 or 5 becomes 1, slope
    // 3 becomes 1, and Mode and PreTrigger are kept from the input.
    for (const auto& c : cases) {
        peer.received.clear();
        peer.replies["SY"] = c.reply;
        TSynchronization trig{3, 2, -0.3, 1, 5, 6};
        EXPECT_TRUE(link.SetSynchronization(trig, err));
        ASSERT_EQ(peer.received.size(), 1u);
        EXPECT_EQ(peer.received[0].params, (Bytes{3, 2, 0xFE, 0xD4}));
        EXPECT_EQ(trig.Channel, c.expect.Channel);
        EXPECT_EQ(trig.Slope, c.expect.Slope);
        EXPECT_DOUBLE_EQ(trig.Level, c.expect.Level);
        EXPECT_EQ(trig.Mode, 1);
        EXPECT_EQ(trig.PreTrigger, 5);
    }
}

TEST_F(Commands, SettingsWriteBackTheAppliedValues)
{
    // Several replies differ from what was sent, so the outputs must come from the replies: SB
    // 0x2711 = 10001, SP 0x01F4 = 500, ST 0xFFFFFFFE read as signed = −2, BG 0x9C40 = 40000.
    peer.replies = {{"SM", {3}},
                    {"SC", {2}},
                    {"SS", {0x00, 0x08, 0x3D, 0x60}},
                    {"SB", {0x27, 0x11}},
                    {"SP", {0x01, 0xF4}},
                    {"ST", {0xFF, 0xFF, 0xFF, 0xFE}},
                    {"BG", {0x9C, 0x40}}};
    std::uint8_t mode = 1, count = 4;
    std::int32_t interval = 540000, size = 5001, pre = 1000, limit = 7;
    int buffer = 0;
    EXPECT_TRUE(link.SetMode(mode, err));
    EXPECT_TRUE(link.SetActivechannels(count, err));
    EXPECT_TRUE(link.SetTimePerSample(interval, err));
    EXPECT_TRUE(link.SetBufferSize(size, err));
    EXPECT_TRUE(link.SetPreTriger(pre, err));
    // A successful SetPreTriger sets SendPT.
    EXPECT_TRUE(link.SendPT);
    EXPECT_TRUE(link.SetTimeLimit(limit, err));
    EXPECT_TRUE(link.GetBufferSize(buffer, err));
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(interval, 540000);
    EXPECT_EQ(size, 10001);
    EXPECT_EQ(pre, 500);
    EXPECT_EQ(limit, -2);
    EXPECT_EQ(buffer, 40000);
    // Seven commands are sent in call order; the parameters of the size query are not checked.
    ASSERT_EQ(peer.received.size(), 7u);
    EXPECT_EQ(peer.received[0].params, (Bytes{1}));
    EXPECT_EQ(peer.received[1].params, (Bytes{4}));
    EXPECT_EQ(peer.received[2].params, (Bytes{0x00, 0x08, 0x3D, 0x60}));
    // Values are sent big-endian: 5001 = 0x1389, 1000 = 0x03E8, and 7 as four bytes.
    EXPECT_EQ(peer.received[3].params, (Bytes{0x13, 0x89}));
    EXPECT_EQ(peer.received[4].params, (Bytes{0x03, 0xE8}));
    EXPECT_EQ(peer.received[5].params, (Bytes{0, 0, 0, 7}));
}

TEST_F(Commands, SetPreTrigerClearsSendPTUntilItSucceeds)
{
    link.SendPT = true;
    peer.replies["SP"] = {0x00}; // too short to carry a pre-trigger
    std::int32_t pre = 100;
    EXPECT_FALSE(link.SetPreTriger(pre, err));
    // SendPT is false after a failed attempt even though it was true before.
    EXPECT_FALSE(link.SendPT);
    EXPECT_EQ(pre, 100);
    EXPECT_EQ(err, DataLenError);
}

TEST_F(Commands, ShortRepliesAreFaultsNotReadsPastTheData)
{
    // Every reply below passes the frame check but lacks the data its command reads.
    peer.respond = [&](const Command& c) { peer.send(replyFrame(c.code, {})); };
    std::uint8_t mode = 1, count = 1, status = 0;
    std::int32_t v = 5;
    int size = 3;
    double a, b, c, d;
    auto dev = ranges(1, 1, 1, 1);
    TSynchronization trig;
    EXPECT_FALSE(link.SetMode(mode, err));
    EXPECT_FALSE(link.SetActivechannels(count, err));
    EXPECT_FALSE(link.SetChannelDividers(dev, err));
    EXPECT_FALSE(link.SetTimePerSample(v, err));
    EXPECT_FALSE(link.SetSynchronization(trig, err));
    EXPECT_FALSE(link.SetBufferSize(v, err));
    EXPECT_FALSE(link.SetTimeLimit(v, err));
    EXPECT_FALSE(link.GetBufferSize(size, err));
    EXPECT_FALSE(link.RunOneMeasurement(a, b, c, d, err));
    // After the last failing call, err holds DataLenError.
    EXPECT_EQ(err, DataLenError);
    EXPECT_TRUE(link.RunMeasurement(status, err)); // the status byte is optional
    // No failing command wrote to its output.
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(size, 3);
}

namespace {
// An instrument that applies every value as asked.
void echoInstrument(ScriptedPeer& peer, std::uint8_t device)
{
    peer.echo = true;
    // IG reports the given device as its second byte, and BG reports a size of 0x9C40 = 40000.
    peer.replies["IG"] = {5, device, 2, 0, 9, 9, 9};
    peer.replies["BG"] = {0x9C, 0x40};
}
} // namespace

TEST_F(Commands, SetupScopeSendsTheDefaultsInOrder)
{
    struct Case {
        std::uint8_t device;
        bool fast;
        Bytes sd, ss, sb;
        int index;
        std::int32_t interval, size;
    } cases[] = {
        {132, true, {7, 7, 7, 7}, {0, 0, 0, 200}, {0x13, 0x89}, 6, 200, 5001},
        {141, false, {7, 7, 7, 7}, {0, 0, 0, 50}, {0x4E, 0x21}, 6, 50, 20001},
        {129, true, {5, 5, 5, 5}, {0, 0, 0, 2}, {0x01, 0xF5}, 5, 2, 501},
        {137, false, {5, 5, 5, 5}, {0, 0, 0, 1}, {0x03, 0xE9}, 5, 1, 1001},
    };
    for (const auto& c : cases) {
        peer.received.clear();
        echoInstrument(peer, c.device);
        TScope config;
        config.TPS.TPSIndex = 11; // not touched
        TScopeHardware hw;
        EXPECT_TRUE(link.SetupScope(true, c.fast, config, hw));
        EXPECT_EQ(hw.Device, c.device);
        EXPECT_EQ(link.ScopeHardware.Device, c.device);
        // Identification and the size query come first, then mode, channel count, dividers,
        // interval, trigger, buffer size, pre-trigger and time limit.
        EXPECT_EQ(peer.codes(), "IG BG SM SC SD SS SY SB SP ST");
        ASSERT_EQ(peer.received.size(), 10u);
        EXPECT_EQ(peer.received[2].params, (Bytes{0}));
        EXPECT_EQ(peer.received[3].params, (Bytes{1}));
        // Dividers go out as wire index 7 on devices 132 and 141, which is internal 6 after the
        // mapping, and as 5 on 129 and 137; the interval and buffer size vary with the device and
        // the fast flag.
        EXPECT_EQ(peer.received[4].params, c.sd);
        EXPECT_EQ(peer.received[5].params, c.ss);
        // Trigger: channel 1, slope 1 and level 0.3, sent as 0x012C.
        EXPECT_EQ(peer.received[6].params, (Bytes{1, 1, 0x01, 0x2C}));
        EXPECT_EQ(peer.received[7].params, c.sb);
        EXPECT_EQ(peer.received[8].params, (Bytes{0, 0}));
        EXPECT_EQ(peer.received[9].params, (Bytes{0, 0, 0, 0}));

        EXPECT_EQ(config.ScopeMode, UNIVERSAL_SCOPE);
        EXPECT_EQ(config.ActiveChannels, 1);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(config.channel(k).Index, c.index);
        EXPECT_EQ(config.TPS.TimePerSample, c.interval);
        EXPECT_EQ(config.TPS.TPSIndex, 11);
        EXPECT_EQ(config.BufferSize, c.size);
        // The stored trigger is channel 1, slope 1, level 0.3, with the remaining fields 0.
        EXPECT_EQ(config.Trigger, (TSynchronization{1, 1, 0.3, 0, 0, 0}));
        EXPECT_EQ(config.TimeLimit, 0);
    }
}

TEST_F(Commands, SetupScopeCopiesBackWhatWasConfirmedBeforeAFailure)
{
    echoInstrument(peer, 132);
    peer.replies["SC"] = {2};                    // corrected by the instrument
    peer.replies["SD"] = {7, 7, 5, 3};
    peer.respond = [&](const Command& c) {
        if (c.code == "SS")
            peer.send(replyFrame("EP", {}));     // refused: the sequence stops
        else
            peer.answer(c);
    };
    TScope config;
    config.BufferSize = -1;
    TScopeHardware hw;
    EXPECT_FALSE(link.SetupScope(true, true, config, hw));
    // The sequence stops at the refused SS, and nothing after it is sent.
    EXPECT_EQ(peer.codes(), "IG BG SM SC SD SS");
    // Values confirmed before the failure are copied back: count 2, and the SD reply 7, 7, 5, 3
    // maps to indices 6, 6, 4, 3.
    EXPECT_EQ(config.ActiveChannels, 2);
    EXPECT_EQ(config.ChannelA.Index, 6);
    EXPECT_EQ(config.ChannelC.Index, 4);
    EXPECT_EQ(config.ChannelD.Index, 3);
    EXPECT_EQ(config.TPS.TimePerSample, 200); // the default, not confirmed
    // BufferSize, preset to −1, ends as 5001 although SB was never sent.
    EXPECT_EQ(config.BufferSize, 5001);
}

TEST_F(Commands, SetupScopeStopsWhenTheSizeQueryFails)
{
    struct Case {
        const char* name;
        std::string bgCode; // empty: no answer
        std::string sent;
    } cases[] = {
        {"size query unanswered", "", "IG BG"},
        {"size query refused", "EI", "IG BG"},
    };
    // Without a usable size answer, SetupScope stops after BG and copies nothing into config.
    for (const auto& c : cases) {
        peer.received.clear();
        // An empty bgCode leaves BG unanswered, so that case ends by waiting out the reply.
        peer.respond = [&](const Command& cmd) {
            if (cmd.code == "IG")
                peer.send(replyFrame("IG", {5, 132, 2, 0, 9, 9, 9}));
            else if (cmd.code == "BG" && !c.bgCode.empty())
                peer.send(replyFrame(c.bgCode, {0x13, 0x89}));
        };
        TScope config;
        const TScope before = config;
        TScopeHardware hw;
        EXPECT_FALSE(link.SetupScope(true, true, config, hw)) << c.name;
        EXPECT_EQ(peer.codes(), c.sent) << c.name;
        EXPECT_EQ(config, before) << c.name;
    }
}
