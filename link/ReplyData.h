// Reading the data part of a checked reply frame (offset 4 up to the checksum).
// A reply that passed the frame check may still be too short for what its
// command delivers; the routines treat that as a faulty reply (DataLenError)
// instead of reading past its data.
#pragma once

#include "link/Frame.h"

#include <cstdint>
#include <vector>

namespace orv::reply {

inline constexpr std::size_t kDataOffset = 4;

// True when the data part holds at least n bytes.
inline bool hasData(const std::vector<std::uint8_t>& reply, std::size_t n)
{
    return reply.size() >= kDataOffset + n + 2;
}

// True when bytes 2..3 carry the two letters of `code`.
inline bool hasCode(const std::vector<std::uint8_t>& reply, const char* code)
{
    return reply.size() >= 4 && reply[2] == static_cast<std::uint8_t>(code[0]) &&
           reply[3] == static_cast<std::uint8_t>(code[1]);
}

// Marks a reply too short for its command; always false.
inline bool tooShort(std::uint8_t& ErrorType)
{
    ErrorType = DataLenError;
    return false;
}

} // namespace orv::reply
