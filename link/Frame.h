// Command and reply frames of the instrument link:
//   len (2, big-endian) | code (2 ASCII) | parameters (len) | checksum (2, high byte first)
// The checksum is the 16-bit sum of every byte before it.
#pragma once

#include "link/ScopeRecords.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace orv {

// Reply error codes (the value ErrorType receives).
inline constexpr std::uint8_t NoError = 0;
inline constexpr std::uint8_t SendCSError = 1;
inline constexpr std::uint8_t RecievCSError = 2;
inline constexpr std::uint8_t DataLenError = 3;
inline constexpr std::uint8_t UnknownCommand = 4;
inline constexpr std::uint8_t ForbiddenParam = 5;
inline constexpr std::uint8_t InternalError = 6;
inline constexpr std::uint8_t FunctError = 7;

inline constexpr std::size_t kFrameOverhead = 6;

// Hbyte = bits 8..15, Lbyte = bits 0..7 of the sum of the first `length` bytes.
TCheckSum MeasCheckSum(const std::uint8_t* data, std::size_t length);

// A complete frame with the given two-letter code and parameter bytes.
std::vector<std::uint8_t> buildFrame(std::string_view code, std::span<const std::uint8_t> params);

// True when the reply is faulty; errorType receives the code.  Tests, in order:
// length, "ES", own checksum, "EU"/"EP"/"EI"/"EF".
bool CheckForError(const std::uint8_t* buffer, std::size_t length, std::uint8_t& errorType);

// Big-endian helpers for parameters and reply data.
inline void putBE16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
inline void putBE32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}
inline std::uint32_t getBE16(const std::uint8_t* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
inline std::uint32_t getBE32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

} // namespace orv
