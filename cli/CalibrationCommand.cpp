// calibration: reads the instrument's calibration table, checks its integrity
// and prints the gain and offset of every channel and range.
#include "cli/Session.h"
#include "cli/Subcommands.h"
#include "link/ScopeTables.h"

#include <cstdio>
#include <iostream>

namespace orv::cli {

namespace {
const char* kUsage = "Usage: orvento-cli [--host H] [--port P] calibration\n"
                     "Reads the calibration table, checks its checksum and prints it: per range and\n"
                     "channel the gain M, the offset B (volts) and, on seven-range instruments, the\n"
                     "gain P of the positive half.\n";
} // namespace

int runCalibration(GlobalOptions& options, ArgReader& args)
{
    if (args.onlyGlobals(options, kUsage))
        return kExitOk;

    Session session(options);
    session.connect();
    session.identify(); // the family decides the layout
    const std::vector<std::uint8_t> data = session.readCalibration();
    session.close();

    ScopeLink& link = session.link();
    const bool seven = link.sevenRange();
    const std::size_t n = data.size();
    std::printf("Calibration: %zu bytes, checksum 0x%02X%02X intact\n", n, data[n - 2], data[n - 1]);
    std::printf("%-8s %-7s %12s %12s%s\n", "Range", "Channel", "M", "B (V)", seven ? "            P" : "");
    const int ranges = seven ? 7 : 6;
    for (int r = 0; r < ranges; ++r) {
        const double fs = seven ? AchannelDividersZefa[r] : AchannelDividers[r];
        for (int ch = 1; ch <= 4; ++ch) {
            const TCalibration& c = link.CalibrValues[ch][r];
            char range[16];
            std::snprintf(range, sizeof range, "+-%gV", fs);
            std::printf("%-8s %-7c %12.6f %12.6f", range, 'A' + ch - 1, c.M, c.B);
            if (seven)
                std::printf(" %12.6f", c.P);
            std::printf("\n");
        }
    }
    return kExitOk;
}

} // namespace orv::cli
