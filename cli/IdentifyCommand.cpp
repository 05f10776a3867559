// identify: who is at the other end of the link.
#include "cli/Session.h"
#include "cli/Subcommands.h"

#include <cstdio>
#include <iostream>

namespace orv::cli {

namespace {
const char* kUsage = "Usage: orvento-cli [--host H] [--port P] identify\n"
                     "Prints the instrument's model, device code, family, firmware, serial number\n"
                     "and buffer size.\n";
} // namespace

int runIdentify(GlobalOptions& options, ArgReader& args)
{
    // All arguments are read here; on --help the usage has been printed and no connection is made.
    if (args.onlyGlobals(options, kUsage))
        return kExitOk;

    Session session(options);
    session.connect();
    const Identity id = session.identify();
    // The connection closes before printing, because every printed value is already in id.
    session.close();

    const std::uint8_t device = id.hardware.Device;
    const char* model = modelName(device);
    // An empty model name prints the fallback text.
    std::printf("Model:          %s\n", *model ? model : "(unknown model)");
    std::printf("Device code:    %u\n", device);
    // The family is judged from the device code alone.
    std::printf("Family:         %s\n", isSevenRange(device) ? "seven-range (+-0.2 V .. +-20 V, intervals in ns)"
                                                             : "six-range (+-0.5 V .. +-20 V, intervals in us)");
    std::printf("Firmware:       %u.%u\n", id.hardware.Major, id.hardware.Minor);
    std::printf("Hardware:       %u (class %u)\n", id.hardware.Hardware, id.hardware.fwClass);
    // printable swaps bytes outside 0x20..0x7E for '?' and trims trailing spaces and '?'.
    std::printf("Serial number:  %s\n", printable(id.serial).c_str());
    std::printf("Buffer size:    %d samples\n", id.bufferSize);
    return kExitOk;
}

} // namespace orv::cli
