// Little-endian writer and bounds-checked reader for the stored record layouts.
#pragma once

#include "link/ShortString.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace orv {

// Appends little-endian fields to a vector held by reference, which must outlive the writer;
// size() is the vector's whole length, including bytes that were there before the writer.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void boolean(bool v) { out_.push_back(v ? 1 : 0); }
    void i32(std::int32_t v)
    {
        // Low byte first through the unsigned value: 0x01020304 gives 04 03 02 01, and -1 gives
        // four FF bytes.
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void f64(double v)
    {
        std::uint64_t u;
        // The double's bit pattern is emitted low byte first, the order ByteReader::f64 reads
        // back.
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i)
            out_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    template <std::size_t N>
    void str(const ShortString<N>& s)
    {
        // Always 1 + N bytes: the length byte, then the whole fixed array whatever the length, so
        // record layouts keep fixed sizes.
        out_.push_back(s.length);
        out_.insert(out_.end(), s.chars.begin(), s.chars.end());
    }
    void pad(std::size_t n) { out_.insert(out_.end(), n, 0); }
    std::size_t size() const { return out_.size(); }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads from a span; reading past the end yields zeros and marks the reader bad.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}
    std::uint8_t u8() { return take(1) ? in_[pos_ - 1] : 0; }
    bool boolean() { return u8() != 0; }
    std::int32_t i32()
    {
        if (!take(4))
            return 0;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(in_[pos_ - 4 + i]) << (8 * i);
        return static_cast<std::int32_t>(u);
    }
    double f64()
    {
        if (!take(8))
            return 0.0;
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i)
            u |= static_cast<std::uint64_t>(in_[pos_ - 8 + i]) << (8 * i);
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    template <std::size_t N>
    void str(ShortString<N>& s)
    {
        // Reads all N chars as the writer stored them, so the position advances by 1 + N.
        s.length = u8();
        for (auto& c : s.chars)
            c = u8();
    }
    void skip(std::size_t n) { take(n); }
    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }

private:
    bool take(std::size_t n)
    {
        // A read past the end moves pos_ to the end and clears ok_ for good, so every later read
        // also fails and yields zero; one ok() check after a run of reads covers them all.
        if (pos_ + n > in_.size()) {
            ok_ = false;
            pos_ = in_.size();
            return false;
        }
        pos_ += n;
        return true;
    }
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace orv
