/*
 * Tests the binary records for stored frames: each channel record has a fixed 48-byte header
 * followed by 20002 double samples. A frame record is a 1528-byte scope block followed by four
 * channel records. Fields are little-endian at fixed offsets, decoding trims trailing zero
 * samples, and encodeFrameRegions splits a frame into its non-zero byte ranges.
 */
#include "history/WaveRecords.h"
#include "link/ScopeCodec.h"

#include "HistoryFixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace orv {
namespace {

// Assembles four little-endian bytes, low byte first: 00 0A 00 00 gives 2560.
std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t off)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(b[off + static_cast<std::size_t>(i)]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// Same little-endian assembly over eight bytes, then the bits are reinterpreted as an IEEE double.
double f64At(const std::vector<std::uint8_t>& b, std::size_t off)
{
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= static_cast<std::uint64_t>(b[off + static_cast<std::size_t>(i)]) << (8 * i);
    return std::bit_cast<double>(u);
}

TEST(WaveRecords, ChannelRecordLayout)
{
    TWaveChData ch;
    ch.Invert1 = 2560;
    ch.Invert2 = 1;
    ch.YShift = TYShift{-7, 12.5, -640.0};
    ch.DCOffset = 0.75;
    ch.Bi = 0.5;
    ch.setSample(0, 1.5);
    ch.setSample(20001, -3.25); // the last stored element
    ch.setSample(20002, 99.0);  // past the record: ignored

    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes);
    encode(w, ch);
    // 48 header bytes plus 20002 * 8 sample bytes = 160064. Samples start at offset 48, so index
    // 20001 lies at 48 + 160008.
    ASSERT_EQ(bytes.size(), 160064u);
    EXPECT_EQ(i32At(bytes, 0), 2560);
    EXPECT_EQ(i32At(bytes, 4), 1);
    EXPECT_EQ(i32At(bytes, 8), -7);
    EXPECT_EQ(i32At(bytes, 12), 0); // pad after YStart
    EXPECT_EQ(f64At(bytes, 16), 12.5);
    EXPECT_EQ(f64At(bytes, 24), -640.0);
    EXPECT_EQ(f64At(bytes, 32), 0.75);
    EXPECT_EQ(f64At(bytes, 40), 0.5);
    EXPECT_EQ(f64At(bytes, 48), 1.5);
    EXPECT_EQ(f64At(bytes, 48 + 8 * 20001), -3.25);

    TWaveChData back;
    ByteReader r(bytes);
    decode(r, back);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(back, ch);
    // Decoding keeps 20002 samples because the last one is non-zero.
    EXPECT_EQ(back.ChData.size(), 20002u);
}

TEST(WaveRecords, FrameRoundTripKeepsNegativeZeroAndTrimsTrailingZeros)
{
    T_WaveForm f = testing::makeFrame(3, 100, true);
    f.ChCData.ChData = {0.0, 2.0, -0.0, 0.0, 0.0}; // -0.0 is not a zero byte pattern
    f.ChDData.ChData.assign(50, 0.0);

    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes);
    encode(w, f);
    // 1528 + 4 * 160064 = 641784. Channel B starts at 1528 + 160064 = 161592, and C at 321656.
    ASSERT_EQ(bytes.size(), 641784u);
    // Channel headers sit at the documented offsets.
    EXPECT_EQ(f64At(bytes, 1528 + 32), f.ChAData.DCOffset);
    EXPECT_EQ(i32At(bytes, 161592 + 8), 17);
    EXPECT_EQ(f64At(bytes, 321656 + 48 + 8), 2.0);
    EXPECT_TRUE(std::signbit(f64At(bytes, 321656 + 48 + 16)));

    T_WaveForm back;
    ByteReader r(bytes);
    decode(r, back);
    EXPECT_EQ(back, f);
    // C's {0, 2, -0, 0, 0} trims to 3 samples because -0.0 has its sign bit set and so counts as
    // non-zero. All-zero D comes back empty.
    EXPECT_EQ(back.ChCData.ChData.size(), 3u);
    EXPECT_TRUE(back.ChDData.ChData.empty());
    EXPECT_EQ(encodeScope(back.Scope), encodeScope(f.Scope));
}

TEST(WaveRecords, RegionsCoverExactlyTheNonZeroBytes)
{
    T_WaveForm f = testing::makeFrame(9, 777, true);
    f.ChDData.Invert2 = 0;
    f.ChDData.Bi = 0.0; // an all-zero channel record is left out entirely
    std::vector<std::uint8_t> full;
    ByteWriter w(full);
    encode(w, f);

    std::array<FrameRegion, 4> regions;
    encodeFrameRegions(f, regions);
    // Overlaying each region on an all-zero buffer must reproduce the full encoding, so the bytes
    // left out are exactly the zero ones.
    std::vector<std::uint8_t> rebuilt(kWaveFrameSize, 0);
    for (const auto& reg : regions)
        std::memcpy(rebuilt.data() + reg.offset, reg.bytes.data(), reg.bytes.size());
    EXPECT_EQ(rebuilt, full);
    EXPECT_TRUE(regions[3].bytes.empty());
    // Region 0 covers the scope block, A's header and its 777 samples: 1528 + 48 + 6216 = 7792
    // bytes.
    EXPECT_EQ(regions[0].bytes.size(), 1528u + 48u + 777u * 8u);

    T_WaveForm back;
    decodeFrame(full, back);
    EXPECT_EQ(back, f);
}

} // namespace
} // namespace orv
