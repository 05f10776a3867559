// Everything orvento-sim can be told on its command line: where to listen, which
// instrument to be, what its inputs see, and which faults to show.
#pragma once

#include "simulator/Instrument.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace orv::sim {

struct FaultSettings {
    bool noGreeting = false;             // say nothing on connect
    bool greetingWithoutMarker = false;  // greet with a text that lacks the instrument marker
    std::map<std::string, std::string> failCommand; // command code -> error code (ES, EU, EP, EI, EF)
    std::set<std::string> badChecksum;   // replies to these commands carry a wrong checksum
    std::set<std::string> splitReply;    // replies to these commands go out in two segments
    int splitPauseMs = 30;               // pause between the two segments
    std::map<std::string, int> delayMs;  // replies to these commands wait this long
    int closeAfter = 0;                  // drop the connection after this many commands (0: never)
};

struct SimOptions {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 2000;
    bool trace = false; // log every command and reply on stderr
    InstrumentSetup instrument;
    FaultSettings faults;
};

enum class ParseOutcome { Run, Help, Error };

// Parses argv[1..]; on Error `error` holds a one-line message.
ParseOutcome parseSimOptions(int argc, const char* const* argv, SimOptions& out, std::string& error);

std::string simUsage();

} // namespace orv::sim
