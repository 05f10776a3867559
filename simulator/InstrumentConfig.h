// The settings the simulated instrument keeps between commands, as it applied them.
#pragma once

#include "link/ScopeRecords.h"

#include <array>
#include <cstdint>

namespace orv::sim {

struct InstrumentConfig {
    std::uint8_t mode = UNIVERSAL_SCOPE;        // "SM": 0..4
    std::uint8_t channels = 1;                  // "SC": 1, 2 or 4
    std::array<std::uint8_t, 4> ranges{7, 7, 7, 7}; // "SD": the instrument's own range numbers, A..D
    std::uint32_t interval = 200;               // "SS": ns (seven-range) or µs (six-range)
    std::uint16_t bufferSize = 5001;            // "SB": samples over all streamed channels
    std::uint8_t trigSource = 1;                // "SY": 1..4 = A..D
    std::uint8_t slope = 1;                     // 0 none (free running), 1 rising, 2 falling
    std::int16_t level = 300;                   // level units x 1000 (1.5 x volts / full scale)
    std::uint16_t preTrigger = 0;               // "SP": samples per channel before the trigger point
    std::uint32_t timeLimit = 0;                // "ST": µs to wait for a trigger, 0 = the built-in limit
};

} // namespace orv::sim
