// Taking records over the link the way the program does: send the settings
// (mode, channels, ranges, record size and interval, time limit, trigger,
// pre-trigger), then per record "RM" and "GB" in chunks of at most 1400 bytes,
// split into channels.  Kept apart from the CSV output so other outputs can
// reuse it.
#pragma once

#include "cli/CaptureSettings.h"
#include "cli/Session.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orv::cli {

// Largest data chunk of one "GB" request: a reply must arrive in one piece.
inline constexpr int kChunkBytes = 1400;

// The settings as the instrument confirmed them.
struct AppliedSettings {
    std::uint8_t mode = UNIVERSAL_SCOPE;
    std::uint8_t channels = 1;
    std::array<TChannelDev, 4> ranges{};
    std::int32_t interval = 0;   // ns on seven-range, µs on six-range instruments
    std::int32_t bufferSize = 0; // samples over all streamed channels
    std::int32_t timeLimit = 0;
    TSynchronization trigger;
    std::int32_t preTrigger = 0;
    int samplesPerChannel = 0;
    double intervalSeconds = 0.0;
};

struct CapturedRecord {
    std::vector<std::uint8_t> bytes;  // as delivered
    std::uint8_t syncStatus = 0;      // 1: cylinder one seen (DISTRIBUTOR_CONVENTIONAL)
    std::array<TChannelData, 4> channels; // A..D split by the mode's layout
};

class Capture {
public:
    Capture(Session& session, const CaptureSettings& settings) : session_(session), settings_(settings) {}

    void configure();
    CapturedRecord takeRecord();
    // One four-channel measurement ("R1") in volts.
    std::array<double, 4> takeMeasurement();

    const AppliedSettings& applied() const { return applied_; }

private:
    Session& session_;
    CaptureSettings settings_;
    AppliedSettings applied_;
};

} // namespace orv::cli
