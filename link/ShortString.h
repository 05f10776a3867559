// A fixed-length 8-bit string as stored in records: a length byte and N bytes of
// text in the ANSI code page.  All N bytes are kept, so a record read from a file
// is written back as it came.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

template <std::size_t N>
struct ShortString {
    std::uint8_t length = 0;
    std::array<std::uint8_t, N> chars{};

    static constexpr std::size_t capacity = N;

    // The meaningful bytes (code-page text); a length above N is read as N.
    std::string bytes() const
    {
        const std::size_t n = std::min<std::size_t>(length, N);
        return std::string(reinterpret_cast<const char*>(chars.data()), n);
    }
    // Stores code-page bytes, cut to N.
    void setBytes(std::string_view text)
    {
        const std::size_t n = std::min(text.size(), N);
        std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), n, chars.begin());
        std::fill(chars.begin() + static_cast<std::ptrdiff_t>(n), chars.end(), 0);
        length = static_cast<std::uint8_t>(n);
    }
    bool operator==(const ShortString&) const = default;
};

} // namespace orv
