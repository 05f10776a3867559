#include "cli/Subcommands.h"

namespace orv::cli {

namespace {
// Later subcommands (waveform files: capture --out, wfd-info, wfd-export) join this table.
constexpr Subcommand kSubcommands[] = {
    {"identify", "model, device code, family, firmware, serial number, buffer size", runIdentify},
    {"calibration", "read and check the calibration table and print it", runCalibration},
    {"capture", "configure, take records, write volts per channel as CSV", runCapture},
    {"wfd-info", "describe a waveform file: frames, mode, timebase, channels, trigger", runWfdInfo},
    {"wfd-export", "write one frame of a waveform file as CSV", runWfdExport},
};
} // namespace

std::span<const Subcommand> subcommands() { return kSubcommands; }

} // namespace orv::cli
