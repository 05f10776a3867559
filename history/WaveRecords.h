// The stored frame records of the history and of waveform files.
//
// The stored layout of a frame is a fixed 641,784-byte record (the configuration
// and four channels of 20,002 doubles each), and a waveform file is 1000 of them.
// In memory a channel keeps only the samples that were actually written (its
// vector, trimmed of trailing zeros); the elements past the end of the vector are
// zero, exactly as they read from the stored record.  The codec below writes and
// reads the stored layout byte for byte.
#pragma once

#include "link/ByteCodec.h"
#include "link/ScopeRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orv {

// ---- Stored sizes and offsets ----------------------------------------------
inline constexpr std::size_t kYShiftSize = 24;
inline constexpr std::size_t kWaveSamples = 20002;            // ChData[0..20001]
inline constexpr std::size_t kWaveChHeaderSize = 48;           // fields before ChData
inline constexpr std::size_t kWaveChDataSize = kWaveChHeaderSize + 8 * kWaveSamples;
inline constexpr std::size_t kWaveFrameSize = kScopeSize + 4 * kWaveChDataSize;
inline constexpr int kWaveFileFrames = 1000;                   // WaveForms[0..999]
inline constexpr std::size_t kWaveFileHeaderSize = 8;          // MaxWaveForm + 4 pad bytes
inline constexpr std::size_t kWaveFileSize = kWaveFileHeaderSize + kWaveFileFrames * kWaveFrameSize;

static_assert(kYShiftSize == 4 + 4 + 8 + 8);
static_assert(kWaveChDataSize == 160064);
static_assert(kWaveFrameSize == 641784);
static_assert(kWaveFileSize == 641784008);

// Offsets inside TWaveChData.
inline constexpr std::size_t kOffInvert1 = 0;
inline constexpr std::size_t kOffInvert2 = 4;
inline constexpr std::size_t kOffYShift = 8;
inline constexpr std::size_t kOffDCOffset = 32;
inline constexpr std::size_t kOffBi = 40;
inline constexpr std::size_t kOffChData = 48;
static_assert(kOffDCOffset == kOffYShift + kYShiftSize && kOffChData == kWaveChHeaderSize);

// Offsets inside T_WaveForm: Scope, then channels A..D.
inline constexpr std::array<std::size_t, 4> kOffChannel{
    kScopeSize, kScopeSize + kWaveChDataSize, kScopeSize + 2 * kWaveChDataSize,
    kScopeSize + 3 * kWaveChDataSize};
static_assert(kOffChannel[0] == 1528 && kOffChannel[1] == 161592 && kOffChannel[2] == 321656 &&
              kOffChannel[3] == 481720);

// Offset of frame k in a waveform file.
constexpr std::uint64_t waveFrameOffset(int k)
{
    return kWaveFileHeaderSize + static_cast<std::uint64_t>(k) * kWaveFrameSize;
}

// ---- Records ----------------------------------------------------------------

// One channel of one frame.
struct TWaveChData {
    std::int32_t Invert1 = 0;   // 0 normal, 2560 inverted
    std::int32_t Invert2 = -1;  // -1 normal, +1 inverted
    TYShift YShift;
    double DCOffset = 0.0;
    double Bi = 1.0;            // 1 bipolar, 0.5 unipolar
    // ChData[0 .. size-1]; the stored elements past size up to 20001 are zero.
    // Never longer than kWaveSamples.
    std::vector<double> ChData;

    // Element i of the stored ChData (0 past the vector or past 20001).
    double sample(std::size_t i) const { return i < ChData.size() ? ChData[i] : 0.0; }
    // Writes element i; indices past 20001 are ignored, the vector grows as needed.
    void setSample(std::size_t i, double v);
    // Number of elements up to the last one whose bytes are not all zero.
    std::size_t usedLength() const;
    // Copies the header and the used samples of src, reusing this vector's storage.
    void assignFrom(const TWaveChData& src);
    bool operator==(const TWaveChData& o) const; // compares as stored (trailing zeros ignored)
};

// One frame: the configuration in force and the four channels.
struct T_WaveForm {
    TScope Scope;
    TWaveChData ChAData, ChBData, ChCData, ChDData;

    // Channel k = 0..3 (A..D).
    TWaveChData& ch(int k);
    const TWaveChData& ch(int k) const;
    void assignFrom(const T_WaveForm& src);
    bool operator==(const T_WaveForm&) const = default;
};

// A whole history as read from or written to a file.  In memory only the
// meaningful frames 0..MaxWaveForm are held; the rest of the 1000 stored slots
// carry no information.
struct TWaveForm {
    std::int32_t MaxWaveForm = 0;
    std::vector<T_WaveForm> WaveForms;
};

// ---- Codec ------------------------------------------------------------------

void encode(ByteWriter& w, const TYShift& r);
void decode(ByteReader& r, TYShift& out);

// The 48 bytes before ChData.
void encodeWaveChHeader(ByteWriter& w, const TWaveChData& r);
void decodeWaveChHeader(ByteReader& r, TWaveChData& out);

// Full stored records (160,064 and 641,784 bytes).
void encode(ByteWriter& w, const TWaveChData& r);
void decode(ByteReader& r, TWaveChData& out);
void encode(ByteWriter& w, const T_WaveForm& r);
void decode(ByteReader& r, T_WaveForm& out);

// Appends doubles as little-endian bytes.
void appendDoubles(std::vector<std::uint8_t>& out, std::span<const double> values);
// Sets out to the doubles in bytes (a whole number of 8-byte values), trimmed
// of trailing all-zero values; reuses out's storage.
void readDoublesTrimmed(std::span<const std::uint8_t> bytes, std::vector<double>& out);

// The bytes of a stored frame that carry information, as (offset in the frame,
// bytes) regions: the configuration with channel A's header and samples, then
// channels B..D, each trimmed of trailing zero bytes (regions that are all
// zero are left out).  Everything outside the regions is zero in the stored
// record.  The buffers are reused between calls.
struct FrameRegion {
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes;
};
void encodeFrameRegions(const T_WaveForm& frame, std::array<FrameRegion, 4>& regions);

// Decodes a stored frame from a buffer of kWaveFrameSize bytes.  usedEnd[k]
// (if given) bounds the bytes of channel k that may be non-zero, counted from
// the frame start; it only speeds up the search for the used length.
void decodeFrame(std::span<const std::uint8_t> frameBytes, T_WaveForm& out,
                 const std::array<std::size_t, 4>* usedEnd = nullptr);

} // namespace orv
