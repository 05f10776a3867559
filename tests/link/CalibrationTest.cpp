// The calibration table: both layouts, table bounds, integrity, the demo tables.
#include "LinkFixture.h"

#include <bit>

using namespace orv;
using namespace orv::testing;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Calibration numbers travel as big-endian IEEE single-precision bit patterns.
void putFloat(Bytes& out, float v) { putBE32(out, std::bit_cast<std::uint32_t>(v)); }

// A distinct value per (block, channel, field).
float value(int block, int channel, int field) { return block * 100.0f + channel * 10.0f + field + 0.5f; }

// Calibration data as an instrument sends it: `blocks` ranges of four entries
// with `fields` numbers each, then the 16-bit sum.
Bytes calibrationData(int blocks, int fields)
{
    Bytes d;
    for (int b = 0; b < blocks; ++b)
        for (int ch = 1; ch <= 4; ++ch)
            for (int f = 0; f < fields; ++f)
                putFloat(d, value(b, ch, f));
    const TCheckSum cs = MeasCheckSum(d.data(), d.size());
    // The 16-bit sum follows the data, high byte first.
    d.push_back(cs.Hbyte);
    d.push_back(cs.Lbyte);
    return d;
}

int entries(const ScopeLink& link)
{
    int n = 0;
    // An entry whose channel is 0 counts as empty.
    for (const auto& e : link.CalibrFactor)
        n += e.channel != 0;
    return n;
}

struct Standalone {
    VirtualEventLoop loop;
    PosixTcpClient client;
    ScopeLink link{loop, client};
};
} // namespace

TEST(Calibration, SixRangeLayoutGives24Entries)
{
    Standalone s;
    const Bytes data = calibrationData(6, 2);
    // 6 ranges × 4 channels × 2 floats × 4 bytes + 2 sum bytes = 194.
    ASSERT_EQ(data.size(), 194u);
    s.link.ParseCalibration(data);
    EXPECT_EQ(entries(s.link), 24);
    for (int m = 0; m <= 5; ++m)
        for (int d = 1; d <= 4; ++d) {
            const TCalibration& e = s.link.CalibrValues[d][m];
            EXPECT_EQ(e.channel, d);
            EXPECT_EQ(e.Range, m);
            EXPECT_EQ(e.M, value(m, d, 0));
            EXPECT_EQ(e.B, value(m, d, 1));
            // The six-range layout carries no P, so P stays 0.
            EXPECT_EQ(e.P, 0.0);
            // The flat table holds range m of channel d at m × 4 + d − 1, mirroring CalibrValues.
            EXPECT_EQ(s.link.CalibrFactor[m * 4 + d - 1], e);
        }
    // Range 6 is filled only by the seven-range layout.
    EXPECT_EQ(s.link.CalibrValues[1][6], TCalibration{});
    EXPECT_TRUE(calibrationIntact(data));
}

TEST(Calibration, SevenRangeLayoutSkipsInternalRangeFour)
{
    Standalone s;
    const Bytes data = calibrationData(8, 3);
    // 8 blocks × 4 channels × 3 floats × 4 bytes + 2 = 386; block 4 occupies bytes 192 to 239, so
    // ranges 4 to 6 come from blocks 5 to 7.
    ASSERT_EQ(data.size(), 386u);
    s.link.ParseCalibration(data);
    EXPECT_EQ(entries(s.link), 28);
    for (int m = 0; m <= 6; ++m) {
        const int block = m <= 3 ? m : m + 1; // bytes 192..239 are never read
        for (int d = 1; d <= 4; ++d) {
            const TCalibration& e = s.link.CalibrValues[d][m];
            EXPECT_EQ(e.Range, m);
            EXPECT_EQ(e.M, value(block, d, 0)) << m << "/" << d;
            EXPECT_EQ(e.B, value(block, d, 1));
            EXPECT_EQ(e.P, value(block, d, 2));
            EXPECT_EQ(s.link.CalibrFactor[m * 4 + d - 1], e);
        }
    }
    EXPECT_TRUE(calibrationIntact(data));
}

TEST(Calibration, OtherLengthsStopAtTheDataAndTableBounds)
{
    struct Case {
        const char* name;
        Bytes data;
        int entries;
    } cases[] = {
        {"empty", {}, 0},
        {"four bytes", Bytes(4, 1), 0},
        {"one six-range entry and a half", Bytes(13, 1), 1},
        {"odd six-range length", Bytes(101, 1), 12},
        {"one byte into the seven-range layout", Bytes(195, 1), 16},
        {"seven-range entry cut by the end", Bytes(250, 1), 16},
        {"longer than both tables", Bytes(2000, 1), 28},
    };
    // Up to 194 bytes the counts follow 8-byte entries (13 → 1, 101 → 12); above that, 12-byte
    // entries (195 → 16). At 250 bytes the entry after the skipped block is cut short, and 2000
    // bytes stop at the 28-entry table.
    for (const auto& c : cases) {
        Standalone s;
        s.link.FillDemoCalibration(); // stale values must not survive
        s.link.ParseCalibration(c.data);
        EXPECT_EQ(entries(s.link), c.entries) << c.name;
    }
}

TEST(Calibration, IntegrityNeedsTheTrailingSum)
{
    Bytes data = calibrationData(6, 2);
    EXPECT_TRUE(calibrationIntact(data));
    // Flipping one bit breaks the sum.
    data[10] ^= 0x40;
    EXPECT_FALSE(calibrationIntact(data));
    EXPECT_FALSE(calibrationIntact(Bytes{}));
    EXPECT_FALSE(calibrationIntact(Bytes{0x00}));
    // Two zero bytes pass, since an empty payload sums to zero.
    EXPECT_TRUE(calibrationIntact(Bytes{0x00, 0x00}));
}

TEST(Calibration, DemoTablesAreIdentityForAllRanges)
{
    Standalone s;
    s.link.FillDemoCalibration();
    EXPECT_EQ(entries(s.link), 28);
    for (int m = 0; m <= 6; ++m)
        for (int d = 1; d <= 4; ++d)
            EXPECT_EQ(s.link.CalibrValues[d][m], (TCalibration{std::uint8_t(d), std::uint8_t(m), 1.0, 0.0, 1.0}));
}

class CalibrationRead : public LinkFixture {};

TEST_F(CalibrationRead, GetCalibrationDeliversTheDataWithItsSum)
{
    const Bytes data = calibrationData(8, 3);
    peer.replies["GC"] = data;
    Bytes got;
    int length = 0;
    ASSERT_TRUE(link.GetCalibration(got, length, err));
    // The length and the data both include the two sum bytes.
    EXPECT_EQ(length, 386);
    EXPECT_EQ(got, data);
    EXPECT_TRUE(calibrationIntact(got));
    EXPECT_EQ(entries(link), 28);
    // Range 6 of channel 4 comes from block 7, field 2.
    EXPECT_EQ(link.CalibrValues[4][6].P, value(7, 4, 2));
}
