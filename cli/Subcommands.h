// The subcommands of orvento-cli, one file each.  A subcommand reads its own
// options from the reader (which also takes the global --host, --port, --help)
// and returns the exit status; failures are thrown as CliError.
#pragma once

#include "cli/CliArgs.h"

#include <span>

namespace orv::cli {

struct Subcommand {
    const char* name;
    const char* summary;
    int (*run)(GlobalOptions& options, ArgReader& args);
};

// In the order --help lists them.
std::span<const Subcommand> subcommands();

int runIdentify(GlobalOptions& options, ArgReader& args);
int runCalibration(GlobalOptions& options, ArgReader& args);
int runCapture(GlobalOptions& options, ArgReader& args);
int runWfdInfo(GlobalOptions& options, ArgReader& args);
int runWfdExport(GlobalOptions& options, ArgReader& args);

struct CaptureSettings;
// capture --out: the records stored as a waveform file.
int captureToWaveformFile(GlobalOptions& options, const CaptureSettings& settings);

} // namespace orv::cli
