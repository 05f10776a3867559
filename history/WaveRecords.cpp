/*
 * Implements the frame records. In memory a channel keeps a sample vector trimmed of trailing zero
 * values; the codec maps it to and from the fixed stored layout, in which every channel has 20,002
 * doubles. Whole-record encode pads unwritten samples with zero bytes and decode trims them again,
 * so a channel round trip compares equal. encodeFrameRegions and decodeFrame work on a frame's
 * bytes directly, writing only non-zero regions and reading only up to a known used end. Doubles
 * are stored little-endian; big-endian hosts convert byte by byte.
 */
#include "history/WaveRecords.h"

#include "link/ScopeCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orv {

namespace {

bool allZeroBits(double v)
{
    // Only +0.0 counts as zero; -0.0 has its sign bit set, so it is kept as a used sample.
    return std::bit_cast<std::uint64_t>(v) == 0;
}

std::size_t usedLengthOf(std::span<const double> v)
{
    std::size_t n = v.size();
    // Example: {1.5, 0, 0} gives 1, and an all-zero or empty vector gives 0.
    while (n > 0 && allZeroBits(v[n - 1]))
        --n;
    return n;
}

} // namespace

// ---- TWaveChData / T_WaveForm ----------------------------------------------

void TWaveChData::setSample(std::size_t i, double v)
{
    // Example: setSample(5, x) on an empty vector gives size 6, with elements 0..4 set to zero.
    if (i >= kWaveSamples)
        return;
    if (i >= ChData.size())
        ChData.resize(i + 1, 0.0);
    ChData[i] = v;
}

std::size_t TWaveChData::usedLength() const
{
    return usedLengthOf(ChData);
}

void TWaveChData::assignFrom(const TWaveChData& src)
{
    Invert1 = src.Invert1;
    Invert2 = src.Invert2;
    YShift = src.YShift;
    DCOffset = src.DCOffset;
    Bi = src.Bi;
    // Only the used samples are copied, so the copy is itself trimmed of trailing zeros.
    const std::size_t n = std::min(src.usedLength(), kWaveSamples);
    // assign() keeps the existing capacity, so a reused slot does not allocate.
    ChData.assign(src.ChData.begin(), src.ChData.begin() + static_cast<std::ptrdiff_t>(n));
}

bool TWaveChData::operator==(const TWaveChData& o) const
{
    // DCOffset and Bi are compared by bit pattern, so 0.0 differs from -0.0 and a NaN equals the
    // identical NaN.
    if (Invert1 != o.Invert1 || Invert2 != o.Invert2 || !(YShift == o.YShift) ||
        std::bit_cast<std::uint64_t>(DCOffset) != std::bit_cast<std::uint64_t>(o.DCOffset) ||
        std::bit_cast<std::uint64_t>(Bi) != std::bit_cast<std::uint64_t>(o.Bi))
        return false;
    const std::size_t n = usedLength();
    if (n != o.usedLength())
        return false;
    // n == 0 skips memcmp on vectors that may have no storage.
    return n == 0 || std::memcmp(ChData.data(), o.ChData.data(), n * sizeof(double)) == 0;
}

TWaveChData& T_WaveForm::ch(int k)
{
    switch (k) {
    case 1: return ChBData;
    case 2: return ChCData;
    case 3: return ChDData;
    default: return ChAData;
    }
}

const TWaveChData& T_WaveForm::ch(int k) const
{
    // Shares the non-const mapping, so any k outside 1..3 selects channel A.
    return const_cast<T_WaveForm*>(this)->ch(k);
}

void T_WaveForm::assignFrom(const T_WaveForm& src)
{
    Scope = src.Scope;
    for (int k = 0; k < 4; ++k)
        ch(k).assignFrom(src.ch(k));
}

// ---- Codec ------------------------------------------------------------------

void encode(ByteWriter& w, const TYShift& r)
{
    // 4-byte integer, 4 pad bytes and two doubles: 24 bytes, matching kYShiftSize.
    w.i32(r.YStart); w.pad(4);
    w.f64(r.YShiftCalc); w.f64(r.YZero);
}

void decode(ByteReader& r, TYShift& o)
{
    o.YStart = r.i32(); r.skip(4);
    o.YShiftCalc = r.f64(); o.YZero = r.f64();
}

void encodeWaveChHeader(ByteWriter& w, const TWaveChData& r)
{
    // 4 + 4 + 24 + 8 + 8 = 48 bytes, the header size before ChData.
    w.i32(r.Invert1); w.i32(r.Invert2);
    encode(w, r.YShift);
    w.f64(r.DCOffset); w.f64(r.Bi);
}

void decodeWaveChHeader(ByteReader& r, TWaveChData& o)
{
    o.Invert1 = r.i32(); o.Invert2 = r.i32();
    decode(r, o.YShift);
    o.DCOffset = r.f64(); o.Bi = r.f64();
}

void appendDoubles(std::vector<std::uint8_t>& out, std::span<const double> values)
{
    const std::size_t at = out.size();
    out.resize(at + values.size() * 8);
    std::uint8_t* p = out.data() + at;
    if constexpr (std::endian::native == std::endian::little) {
        if (!values.empty())
            std::memcpy(p, values.data(), values.size() * 8);
    } else {
        for (double v : values) {
            const auto u = std::bit_cast<std::uint64_t>(v);
            // Lowest byte first, the same order the little-endian memcpy produces.
            for (int i = 0; i < 8; ++i)
                *p++ = static_cast<std::uint8_t>(u >> (8 * i));
        }
    }
}

void readDoublesTrimmed(std::span<const std::uint8_t> bytes, std::vector<double>& out)
{
    // A trailing partial value (size not a multiple of 8) is ignored.
    std::size_t n = bytes.size() / 8;
    // Trailing zero values are not kept; scan whole 8-byte values from the end.
    while (n > 0) {
        std::uint64_t u;
        std::memcpy(&u, bytes.data() + (n - 1) * 8, 8);
        if (u != 0)
            break;
        --n;
    }
    out.resize(n);
    if constexpr (std::endian::native == std::endian::little) {
        if (n > 0)
            std::memcpy(out.data(), bytes.data(), n * 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t u = 0;
            for (int b = 0; b < 8; ++b)
                u |= static_cast<std::uint64_t>(bytes[i * 8 + b]) << (8 * b);
            out[i] = std::bit_cast<double>(u);
        }
    }
}

void encode(ByteWriter& w, const TWaveChData& r)
{
    encodeWaveChHeader(w, r);
    // Samples past the vector go out as zero padding, so the record is always 160,064 bytes.
    const std::size_t n = std::min(r.ChData.size(), kWaveSamples);
    for (std::size_t i = 0; i < n; ++i)
        w.f64(r.ChData[i]);
    w.pad((kWaveSamples - n) * 8);
}

void decode(ByteReader& r, TWaveChData& o)
{
    decodeWaveChHeader(r, o);
    // All 20,002 values are read, then the vector is cut back to the last non-zero one.
    o.ChData.resize(kWaveSamples);
    for (auto& v : o.ChData)
        v = r.f64();
    o.ChData.resize(usedLengthOf(o.ChData));
}

void encode(ByteWriter& w, const T_WaveForm& r)
{
    encode(w, r.Scope);
    for (int k = 0; k < 4; ++k)
        encode(w, r.ch(k));
}

void decode(ByteReader& r, T_WaveForm& o)
{
    decode(r, o.Scope);
    for (int k = 0; k < 4; ++k)
        decode(r, o.ch(k));
}

void encodeFrameRegions(const T_WaveForm& frame, std::array<FrameRegion, 4>& regions)
{
    for (int k = 0; k < 4; ++k) {
        FrameRegion& reg = regions[k];
        reg.bytes.clear();
        ByteWriter w(reg.bytes);
        // Region 0 starts at frame offset 0 and holds the configuration directly followed by
        // channel A's header, because channel A's offset equals kScopeSize.
        if (k == 0) {
            reg.offset = 0;
            encode(w, frame.Scope);
        } else {
            reg.offset = kOffChannel[k];
        }
        const TWaveChData& ch = frame.ch(k);
        encodeWaveChHeader(w, ch);
        const std::size_t n = std::min(ch.usedLength(), kWaveSamples);
        appendDoubles(reg.bytes, std::span<const double>(ch.ChData.data(), n));
        // Zero bytes at the end are left to the hole that the file has there.
        auto end = reg.bytes.end();
        // Trimming works on bytes, so it may end inside a double or inside the header; the stored
        // record is zero there anyway, and a region may become empty.
        while (end != reg.bytes.begin() && *(end - 1) == 0)
            --end;
        reg.bytes.erase(end, reg.bytes.end());
    }
}

void decodeFrame(std::span<const std::uint8_t> frameBytes, T_WaveForm& out,
                 const std::array<std::size_t, 4>* usedEnd)
{
    // A buffer shorter than one frame leaves out unchanged.
    if (frameBytes.size() < kWaveFrameSize)
        return;
    ByteReader sr(frameBytes.first(kScopeSize));
    decode(sr, out.Scope);
    for (int k = 0; k < 4; ++k) {
        const std::size_t base = kOffChannel[k];
        TWaveChData& ch = out.ch(k);
        ByteReader hr(frameBytes.subspan(base, kWaveChHeaderSize));
        decodeWaveChHeader(hr, ch);
        std::size_t end = base + kWaveChDataSize;
        if (usedEnd)
            end = std::clamp((*usedEnd)[k], base + kWaveChHeaderSize, end);
        // Only whole values that lie before `end` can be non-zero.
        const std::size_t first = base + kWaveChHeaderSize;
        // Rounds up to whole values: with end = first + 13, two values (16 bytes) are read, which
        // still lies inside the channel because its data is a multiple of 8 bytes.
        const std::size_t count = (end - first + 7) / 8;
        readDoublesTrimmed(frameBytes.subspan(first, count * 8), ch.ChData);
    }
}

} // namespace orv
