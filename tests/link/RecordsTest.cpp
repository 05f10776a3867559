// Stored record layouts, record strings in the ANSI code page, and the family,
// model and channel-count tables.
#include "link/AnsiText.h"
#include "link/ScopeCodec.h"
#include "link/ScopeLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace orv;

namespace {

// A record whose every field holds a distinct, non-default value.
TScope sampleScope()
{
    TScope s;
    // Sixteen characters, so the offset test expects length byte 16 at offset 0.
    s.ScopeType.setBytes("Orvento 3   ZEFA");
    s.SerialNo.setBytes("SN-0042");
    s.ScopeHardware = {5, 132, 2, 1, 9, 8, 7};
    s.MoreData.AutomotiveMode = 3;
    s.MoreData.Activechannels = 2;
    for (int i = 0; i < 4; ++i)
        s.MoreData.ChannelDividers[i] = {static_cast<std::uint8_t>(i + 1), 0.5 * (i + 1)};
    s.MoreData.AutomotiveComboIndex = 17;
    s.MoreData.Synchro = {2, 2, -0.75, 1, 100, 200};
    s.MoreData.BufferSize = 5001;
    s.MoreData.PreTiger = 12;
    s.MoreData.TimeLimit = 34;
    s.ScopeMode = DISTRIBUTOR_DIS;
    s.TPS.TPSText.setBytes("1ms");
    s.TPS.TPSIndex = 7;
    s.TPS.TimePerSample = 1000;
    s.TPS.Fast = false;
    s.TPS.DoubleBuffer = 2;
    s.BufferSize = 20004;
    s.ActiveChannels = 2;
    s.Trigger = {3, 2, 1.25, 2, 2500, 77};
    for (int k = 1; k <= 4; ++k) {
        TChannel& c = s.channel(k);
        // Channels A and C are active and B and D are not, so the Active byte differs between
        // neighbouring channels.
        c.Active = k % 2 == 1;
        c.ChannelType.Name.setBytes("Probe " + std::to_string(k));
        c.ChannelType.InternalName.setBytes("Internal");
        c.ChannelType.ProbeType = static_cast<std::uint8_t>(k);
        c.ChannelType.ProbeIndex = 10 + k;
        c.ChannelType.ProbeCaption.setBytes("x10");
        c.ChannelType.Factor = 0.1 * k;
        c.ChannelType.Offset = -0.5 * k;
        c.ChannelType.Dimension.setBytes("A");
        c.ValueText.setBytes("±5.0V");
        // Index is k + 1, so channel B holds 3, which the offset test reads at 664 + 252.
        c.Index = k + 1;
        c.AC = false;
        c.Invert = true;
        c.Bipolar = false;
    }
    s.TimeText.setBytes("reserved");
    s.TimeLimit = 123456;
    return s;
}

// Marks `count` consecutive offsets, starting at `from`, as padding.
void addRange(std::set<std::size_t>& pads, std::size_t from, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        pads.insert(from + i);
}

// Gaps of a 32-byte trigger block at `at`: 6 bytes after the two one-byte fields so that Level
// sits at +8, 3 bytes after Mode at +16 so that PreTrigger sits at +20, and 4 trailing bytes after
// TimeLimit at +24 that round the block up to 32.
void addSyncPads(std::set<std::size_t>& pads, std::size_t at)
{
    addRange(pads, at + 2, 6);
    addRange(pads, at + 17, 3);
    addRange(pads, at + 28, 4);
}

// Every gap of the TScope layout.
std::set<std::size_t> scopePads()
{
    // The gaps follow natural alignment: each double sits on a multiple of 8 and each 32-bit
    // integer on a multiple of 4. Padding therefore follows any byte field or 65-byte string that
    // would leave the next wide field misaligned.
    std::set<std::size_t> pads;
    // ScopeHardware's 7 bytes end at 137, and MoreData starts at 144, a multiple of 8.
    addRange(pads, 137, 7);
    addRange(pads, 144 + 2, 6); // TMoreData
    for (std::size_t i = 0; i < 4; ++i)
        addRange(pads, 144 + 8 + 16 * i + 1, 7);
    // Gap after AutomotiveComboIndex at 216, so that Synchro starts at 224.
    addRange(pads, 144 + 76, 4);
    addSyncPads(pads, 144 + 80);
    // Trailing gap after TimeLimit at 264, which brings MoreData to 128 bytes, ending at 272.
    addRange(pads, 144 + 124, 4);
    // After the one-byte ScopeMode at 272, TPS starts at 276.
    addRange(pads, 273, 3);
    // The 65-byte TPSText ends at 341, and TPSIndex starts at 344.
    addRange(pads, 276 + 65, 3); // TTPS
    // Gap after Fast and DoubleBuffer at 352 and 353, which makes TPS 80 bytes long so that
    // BufferSize starts at 356.
    addRange(pads, 276 + 78, 2);
    // After ActiveChannels at 360, Trigger starts at 368.
    addRange(pads, 361, 7);
    addSyncPads(pads, 368);
    // The channel records are 264 bytes apart: A at 400, B at 664, C at 928 and D at 1192.
    for (std::size_t ch : {400u, 664u, 928u, 1192u}) {
        // Each channel holds the Active byte, then its channel type at +8, with gaps after
        // ProbeType (+131), after the ProbeCaption string (+149) and after the Dimension string
        // (+173). A gap follows before Index at +252, and 5 trailing bytes follow the three flags
        // at +256 to +258.
        addRange(pads, ch + 1, 7);
        addRange(pads, ch + 8 + 131, 1); // TChannelType
        addRange(pads, ch + 8 + 149, 3);
        addRange(pads, ch + 8 + 173, 3);
        addRange(pads, ch + 249, 3);
        addRange(pads, ch + 259, 5);
    }
    // After the 65-byte TimeText at 1456, TimeLimit starts at 1524.
    addRange(pads, 1521, 3);
    return pads;
}

// Copies 4 bytes in host byte order; memcpy avoids an unaligned read at offsets that are not
// multiples of 4.
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
double le64(const std::vector<std::uint8_t>& b, std::size_t at)
{
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

} // namespace

TEST(ScopeRecord, FieldsSitAtTheirOffsets)
{
    const auto b = encodeScope(sampleScope());
    ASSERT_EQ(b.size(), kScopeSize);
    EXPECT_EQ(b[0], 16);                  // ScopeType length
    EXPECT_EQ(b[1], 'O');
    EXPECT_EQ(b[65], 7);                  // SerialNo length
    EXPECT_EQ(b[130], 5);                 // ScopeHardware.Hardware
    EXPECT_EQ(b[131], 132);               // .Device
    EXPECT_EQ(b[136], 7);                 // .Func
    EXPECT_EQ(b[144], 3);                 // MoreData.AutomotiveMode
    EXPECT_EQ(b[145], 2);                 // MoreData.Activechannels
    EXPECT_EQ(b[152], 1);                 // MoreData.ChannelDividers[1].ChannelIndex
    EXPECT_EQ(le64(b, 160), 0.5);         //   .ChannelValue
    EXPECT_EQ(le32(b, 216), 17);          // MoreData.AutomotiveComboIndex
    EXPECT_EQ(le64(b, 232), -0.75);       // MoreData.Synchro.Level
    EXPECT_EQ(le32(b, 256), 5001);        // MoreData.BufferSize
    EXPECT_EQ(le32(b, 264), 34);          // MoreData.TimeLimit
    EXPECT_EQ(b[272], DISTRIBUTOR_DIS);   // ScopeMode
    EXPECT_EQ(b[276], 3);                 // TPS.TPSText length
    EXPECT_EQ(le32(b, 344), 7);           // TPS.TPSIndex
    EXPECT_EQ(le32(b, 348), 1000);        // TPS.TimePerSample
    EXPECT_EQ(b[352], 0);                 // TPS.Fast
    EXPECT_EQ(b[353], 2);                 // TPS.DoubleBuffer
    EXPECT_EQ(le32(b, 356), 20004);       // BufferSize
    EXPECT_EQ(b[360], 2);                 // ActiveChannels
    EXPECT_EQ(b[368], 3);                 // Trigger.Channel
    EXPECT_EQ(b[369], 2);                 // Trigger.Slope
    EXPECT_EQ(le64(b, 376), 1.25);        // Trigger.Level
    EXPECT_EQ(b[384], 2);                 // Trigger.Mode
    EXPECT_EQ(le32(b, 388), 2500);        // Trigger.PreTrigger
    EXPECT_EQ(le32(b, 392), 77);          // Trigger.TimeLimit
    EXPECT_EQ(b[400], 1);                 // ChannelA.Active
    // "Probe 1" is 7 bytes long, stored in channel A's type at 400 + 8.
    EXPECT_EQ(b[408], 7);                 // ChannelA.ChannelType.Name length
    EXPECT_EQ(b[408 + 130], 1);           //   .ProbeType
    EXPECT_EQ(le32(b, 408 + 132), 11);    //   .ProbeIndex
    EXPECT_EQ(b[408 + 136], 3);           //   .ProbeCaption length
    EXPECT_EQ(le64(b, 408 + 152), 0.1);   //   .Factor
    EXPECT_EQ(le64(b, 408 + 160), -0.5);  //   .Offset
    EXPECT_EQ(b[408 + 168], 1);           //   .Dimension length
    EXPECT_EQ(b[408 + 169], 'A');
    EXPECT_EQ(le32(b, 664 + 252), 3);     // ChannelB.Index
    EXPECT_EQ(b[1192 + 256], 0);          // ChannelD.AC
    EXPECT_EQ(b[1192 + 257], 1);          // ChannelD.Invert
    EXPECT_EQ(b[1192 + 258], 0);          // ChannelD.Bipolar
    EXPECT_EQ(b[1456], 8);                // TimeText length
    EXPECT_EQ(le32(b, 1524), 123456);     // TimeLimit
}

TEST(ScopeRecord, RoundTripIsByteExactAndPadsCarryNothing)
{
    const TScope scope = sampleScope();
    const auto bytes = encodeScope(scope);
    const auto pads = scopePads();

    // Decoding and then re-encoding must reproduce the exact bytes, pads included.
    auto decoded = decodeScope(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, scope);
    EXPECT_EQ(encodeScope(*decoded), bytes);

    // Pads are written as zero; any content there is ignored when read.
    auto noisy = bytes;
    // Checks that the encoder wrote zero into each pad before the copy overwrites that pad with
    // 0xA5.
    for (std::size_t i : pads) {
        EXPECT_EQ(bytes[i], 0) << "pad byte " << i;
        noisy[i] = 0xA5;
    }
    auto fromNoisy = decodeScope(noisy);
    ASSERT_TRUE(fromNoisy);
    EXPECT_EQ(*fromNoisy, scope);
    EXPECT_EQ(encodeScope(*fromNoisy), bytes);

    // Every byte outside the pads carries information.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (pads.count(i))
            continue;
        // Flipping the low bit of any non-pad byte must change the decoded record. This covers
        // string bytes past each length byte too, so those bytes are part of the value.
        auto changed = bytes;
        changed[i] ^= 0x01;
        EXPECT_NE(*decodeScope(changed), scope) << "byte " << i << " is ignored";
    }
}

TEST(ScopeRecord, ShortInputIsRefused)
{
    const auto bytes = encodeScope(sampleScope());
    // A record one byte short of kScopeSize is enough for decodeScope to give an empty result.
    EXPECT_FALSE(decodeScope(std::span(bytes).first(kScopeSize - 1)));
}

TEST(AnsiText, RecordStringsHoldAtMost64CodePageBytes)
{
    struct Case {
        std::string text;
        std::uint8_t length;
    } cases[] = {{std::string(64, 'x'), 64}, {std::string(65, 'y'), 64}, {"", 0}};
    for (const auto& c : cases) {
        ShortString<64> s;
        setText(s, c.text);
        EXPECT_EQ(s.length, c.length);
        EXPECT_EQ(text(s), c.text.substr(0, 64));
    }
    // Exactly 64 characters: length byte 64 and no terminator in a record.
    TScope scope;
    setText(scope.ScopeType, std::string(64, 'z'));
    const auto b = encodeScope(scope);
    // The last character sits at offset 64, so the very next byte, offset 65, already belongs to
    // SerialNo.
    EXPECT_EQ(b[0], 64);
    EXPECT_EQ(b[64], 'z');
    EXPECT_EQ(b[65], 0); // SerialNo length
}

TEST(AnsiText, ConvertsToAndFromTheCodePage)
{
    struct Case {
        std::string utf8;
        std::string ansi;
        std::string back;
    } cases[] = {
        {"1μs", "1\xB5s", "1µs"},          // Greek mu is stored as the micro sign
        {"±20.0V", "\xB1" "20.0V", "±20.0V"},
        {"5 €", "5 \x80", "5 €"},
        {"Zündung", "Z\xFCndung", "Zündung"},
        {"日本", "??", "??"},              // not in the code page
        {"a\xFF" "b", "a?b", "a?b"},       // not UTF-8
        {"cut\xE2\x82", "cut?", "cut?"},   // cut sequence at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toAnsi(c.utf8), c.ansi) << c.utf8;
        EXPECT_EQ(fromAnsi(c.ansi), c.back) << c.utf8;
    }
    EXPECT_EQ(fromAnsi("\x81"), "?"); // undefined in Windows-1252
}

TEST(AnsiText, CodePageCanBeChanged)
{
    // The code page is process-wide state. This test assumes the default and sets it back at the
    // end, so later tests see Windows-1252 again.
    ASSERT_EQ(ansiCodePage(), "WINDOWS-1252");
    // An unknown name is refused and leaves the current code page in place.
    EXPECT_FALSE(setAnsiCodePage("NO-SUCH-CODEPAGE"));
    EXPECT_EQ(ansiCodePage(), "WINDOWS-1252");
    ASSERT_TRUE(setAnsiCodePage("WINDOWS-1251"));
    EXPECT_EQ(toAnsi("Пуск"), "\xCF\xF3\xF1\xEA");
    EXPECT_EQ(fromAnsi("\xCF\xF3\xF1\xEA"), "Пуск");
    EXPECT_EQ(toAnsi("1μs"), "1\xB5s"); // the micro sign exists there too
    // ü has no slot in Windows-1251, so it becomes '?'.
    EXPECT_EQ(toAnsi("Zü"), "Z?");
    ASSERT_TRUE(setAnsiCodePage("WINDOWS-1252"));
}

TEST(Family, DeviceCodesDecideFamilyAndModel)
{
    struct Case {
        std::uint8_t device;
        bool seven;
        std::string name;
    } cases[] = {
        {129, false, "KORA"}, {130, false, "KORA_Bootloader"}, {131, false, "LUMO"}, {132, true, "ZEFA"},
        {135, false, "NEVA"}, {136, true, "ZEFA_2"},           {141, true, "ZEFA_Factory"},
        {137, false, ""},     {0, false, ""},                  {255, false, ""},
    };
    for (const auto& c : cases) {
        // Only 132, 136 and 141 count as seven-range, and codes outside the table give an empty
        // model name.
        EXPECT_EQ(isSevenRange(c.device), c.seven) << int(c.device);
        EXPECT_EQ(modelName(c.device), c.name) << int(c.device);
    }
}

TEST(Family, ChannelCountCodes)
{
    const std::pair<int, int> toCount[] = {{0, 1}, {1, 2}, {2, 4}, {3, 1}, {-1, 1}, {255, 1}};
    // Codes 0, 1 and 2 give 1, 2 and 4 channels; any other code, negative ones included, gives 1.
    for (auto [code, count] : toCount)
        EXPECT_EQ(GetActiveChannels(code), count) << code;
    // The inverse maps 3 up to the four-channel code 2, and counts outside 1 to 4 give code 0.
    const std::pair<int, int> toCode[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {0, 0}, {5, 0}, {255, 0}};
    for (auto [count, code] : toCode)
        EXPECT_EQ(InvertActiveChannels(count), code) << count;
}
