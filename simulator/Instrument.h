// The simulated instrument without its network: it takes one command frame and
// gives the reply frame, keeping its configuration and the last record between
// commands.  Replies follow the instrument's rules: every setting is answered
// with the value actually applied; choices outside their set ("SM", "SC", "SD",
// "SY" source and slope) and a wrong parameter count are refused with "EP";
// quantities (interval, record size, trigger level) are clamped to what the
// hardware can do; a frame with a wrong checksum gets "ES" and an unknown code "EU".
#pragma once

#include "simulator/InstrumentConfig.h"
#include "simulator/InstrumentFamily.h"
#include "simulator/Recorder.h"
#include "simulator/SimCalibration.h"
#include "simulator/Signals.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orv::sim {

struct InstrumentSetup {
    std::uint8_t device = 132;
    std::string serial = "SIM-0000000001"; // 14 characters in "GN"; shorter texts are padded with spaces
    std::uint8_t major = 2;
    std::uint8_t minor = 3;
    Signals signals = defaultSignals();
    std::array<bool, 4> signalGiven{}; // set on the command line (otherwise the mode picks a default)
    bool badCalibration = false;       // the calibration's trailing sum is wrong
    bool realtime = true;              // "RM" is answered once the record would be complete

    static Signals defaultSignals();
};

struct InstrumentReply {
    std::vector<std::uint8_t> frame;
    int delayMs = 0;        // how long the instrument takes before it answers
    bool closeAfter = false; // the session ends once the reply is out ("CC")
};

// The longest an "RM" may take before the reply, below the client's 15 s wait.
inline constexpr int kMaxRecordDelayMs = 12000;

class Instrument {
public:
    explicit Instrument(InstrumentSetup setup);

    // `frame` is one complete frame (length field + 6 bytes); `now` is the signal
    // time in seconds.
    InstrumentReply handle(std::span<const std::uint8_t> frame, double now);

    // Power-on state, as after switching the instrument on.
    void reset();

    const InstrumentConfig& config() const { return config_; }
    const InstrumentFamily& family() const { return family_; }
    const SimCalibration& calibration() const { return calibration_; }
    const TakenRecord& lastRecord() const { return record_; }
    const InstrumentSetup& setup() const { return setup_; }
    // The signals in use in the current scope mode.
    Signals activeSignals() const;
    int recordsTaken() const { return recordsTaken_; }

private:
    std::vector<std::uint8_t> dispatch(std::uint16_t code, std::span<const std::uint8_t> p, double now, InstrumentReply& r);

    InstrumentSetup setup_;
    InstrumentFamily family_;
    SimCalibration calibration_;
    InstrumentConfig config_;
    TakenRecord record_;
    int recordsTaken_ = 0;
    int singles_ = 0;
};

// Two-letter code as a number: 'S' << 8 | 'M'.
constexpr std::uint16_t code2(const char (&c)[3]) { return static_cast<std::uint16_t>((c[0] << 8) | c[1]); }

} // namespace orv::sim
