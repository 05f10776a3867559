// The calibration the simulated instrument carries: per channel and range a gain
// (two on the seven-range instruments: negative and positive half) and an offset,
// as single-precision numbers.  The instrument's converter is modelled as the
// inverse of that table, so a client that applies the calibration reads back the
// true input voltage.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orv::sim {

struct CalEntry {
    float M = 1.0f; // gain (seven-range: of the negative half)
    float B = 0.0f; // offset in volts
    float P = 1.0f; // gain of the positive half (seven-range only)
};

class SimCalibration {
public:
    // Values are drawn from `seed`, so one instrument always carries the same table.
    SimCalibration(bool sevenRange, std::uint64_t seed);

    bool sevenRange() const { return sevenRange_; }
    // Ranges in the instrument's own numbering: 0..7 on seven-range (4 unused), 0..5 otherwise.
    int rangeCount() const { return sevenRange_ ? 8 : 6; }
    const CalEntry& entry(int channel /*1..4*/, int range) const;

    // The data part of the "GC" reply: entries by range, then channel, big-endian
    // floats, followed by the 16-bit sum of those bytes (194 or 386 bytes).
    // `damaged` makes the trailing sum wrong.
    std::vector<std::uint8_t> encode(bool damaged = false) const;

    // The raw byte (128 = 0 V, 0 = -FS, 255 = 127/128 FS) that the calibrated
    // conversion turns back into `volts`, clipped at both ends.
    std::uint8_t rawFromVolts(int channel, int range, double fullScale, double volts) const;

private:
    bool sevenRange_;
    std::array<std::array<CalEntry, 4>, 8> entries_{};
};

} // namespace orv::sim
