// What differs between the two instrument families, seen from the instrument:
// its range numbering, full-scale values, sample clock unit and memory.
#pragma once

#include "link/ScopeTables.h"

#include <cstdint>

namespace orv::sim {

// Device codes 132, 136 and 141 are the seven-range instruments.
inline bool sevenRangeDevice(std::uint8_t device) { return device == 132 || device == 136 || device == 141; }

struct InstrumentFamily {
    bool sevenRange = true;

    // Ranges in the instrument's own numbering: 0..7 without 4 on the seven-range
    // instruments (±0.2 V .. ±20 V), 0..5 on the others (±0.5 V .. ±20 V).
    bool validRange(int r) const { return sevenRange ? (r >= 0 && r <= 7 && r != 4) : (r >= 0 && r <= 5); }
    std::uint8_t topRange() const { return sevenRange ? 7 : 5; }
    double fullScale(int r) const
    {
        if (!validRange(r))
            return 20.0;
        return sevenRange ? AchannelDividersZefa[r <= 3 ? r : r - 1] : AchannelDividers[r];
    }

    // Sample interval: nanoseconds on the seven-range instruments, microseconds otherwise.
    std::uint32_t minInterval() const { return sevenRange ? 50 : 1; }
    std::uint32_t maxInterval() const { return sevenRange ? 1'000'000 : 1000; }
    double intervalSeconds(std::uint32_t interval) const { return interval * (sevenRange ? 1e-9 : 1e-6); }

    // Record memory in samples over all channels (reported by "BG").
    int capacity() const { return sevenRange ? 40960 : 16384; }
};

} // namespace orv::sim
