// What "capture" is asked to do, read from its options and checked before any
// traffic, and the instrument settings it leads to (the program's own timebase
// rules, so the CLI configures the instrument exactly as the window would).
#pragma once

#include "cli/CliArgs.h"
#include "link/ScopeRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orv::cli {

struct CaptureSettings {
    std::uint8_t mode = UNIVERSAL_SCOPE;
    int channels = 1;                          // streamed channels: 1, 2 or 4
    int step = 7;                              // timebase step 0..17 ("1ms")
    bool fast = true;                          // fast tables, or the high-resolution ones
    bool doubleBuffer = false;                 // "DB": records twice as long
    std::array<double, 4> rangeVolts{20, 20, 20, 20}; // full scale per channel
    int triggerSource = 1;                     // 1..4 = A..D
    int slope = 1;                             // 0 none, 1 rising, 2 falling
    std::optional<double> levelVolts;          // unset: 0.3 level units, the instrument's default
    std::optional<int> preTriggerSamples;
    std::optional<double> preTriggerPercent;
    int records = 1;
    std::string csvPath;                       // empty: standard output
    std::string wfdPath;                       // --out: store the records as a waveform file instead

    // Trigger level in level units (1.5 x volts / full scale of the source's range).
    double levelUnits() const;
};

// Reads the capture options; `help` is set by --help.  Throws UsageError.
CaptureSettings parseCaptureOptions(GlobalOptions& options, ArgReader& args, bool& help);

// The pre-trigger in samples per channel for a record of `perChannel`
// samples, limited as the program limits it (never in the last tenth).
int preTriggerFor(const CaptureSettings& s, int perChannel);

const char* captureUsage();

} // namespace orv::cli
