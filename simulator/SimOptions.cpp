/*
 * Reads the simulator's command line into SimOptions. Each argument is matched by name, and its
 * value is taken from "--name=value" or from the next argument. The value is checked, then written
 * into the instrument settings, the fault switches or the trace flag. Parsing stops at the first
 * error or at --help, leaving any earlier options already applied to out. simUsage holds the
 * matching help text.
 */
#include "simulator/SimOptions.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace orv::sim {

namespace {

// The whole string must be a number within [lo, hi]. "12x", an empty string and "70000" against
// 0..65535 all give nullopt.
std::optional<long> parseInt(std::string_view s, long lo, long hi)
{
    long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

// A command code: two letters or digits, upper-cased.
std::optional<std::string> parseCode(std::string_view s)
{
    // Exactly two letters or digits: "rm" becomes "RM", while "r" or "r-" is rejected.
    if (s.size() != 2)
        return std::nullopt;
    std::string code;
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return std::nullopt;
        code.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return code;
}

// Splits at the first separator only: "A=sine,freq=50" gives "A" and "sine,freq=50". Without a
// separator it returns false and leaves a and b unchanged.
bool splitPair(std::string_view s, char sep, std::string_view& a, std::string_view& b)
{
    const std::size_t at = s.find(sep);
    if (at == std::string_view::npos)
        return false;
    a = s.substr(0, at);
    b = s.substr(at + 1);
    return true;
}

} // namespace

std::string simUsage()
{
    // This option list must stay in step with the branches in parseSimOptions.
    return "Usage: orvento-sim [options]\n"
           "A TCP server that answers like the Orvento instrument.\n"
           "\n"
           "  --listen ADDR:PORT        address to listen on (default 127.0.0.1:2000)\n"
           "  --device CODE             device code (default 132; 132, 136, 141 are seven-range)\n"
           "  --serial TEXT             serial number, 14 characters (default SIM-0000000001)\n"
           "  --firmware MAJOR.MINOR    firmware version (default 2.3)\n"
           "  --signal CH=KIND[,k=v..]  signal on input A..D; KIND is dc, sine, square, triangle,\n"
           "                            crank-hall, crank-inductive, injector or ignition; keys:\n"
           "                            freq amp offset level low high duty rpm teeth missing width\n"
           "                            battery spike peak burn burn-time dwell cylinders cylinder\n"
           "                            sync phase noise\n"
           "  --instant                 answer \"RM\" at once instead of after the record's duration\n"
           "  --trace                   log every command and reply on stderr\n"
           "\n"
           "Faults:\n"
           "  --no-greeting             send no greeting on connect\n"
           "  --greeting-without-marker greet without the instrument marker\n"
           "  --fail-command CODE=ERR   answer CODE with ES, EU, EP, EI or EF\n"
           "  --bad-checksum CODE       answer CODE with a wrong reply checksum\n"
           "  --split-reply CODE        send the reply to CODE in two segments\n"
           "  --split-pause MS          pause between the two segments (default 30)\n"
           "  --delay-reply CODE=MS     answer CODE MS milliseconds late\n"
           "  --close-after N           drop the connection after N commands\n"
           "  --bad-calibration         calibration data with a wrong checksum\n"
           "  --help                    show this text\n";
}

ParseOutcome parseSimOptions(int argc, const char* const* argv, SimOptions& out, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only "--" arguments carry inline values, so "-h" never splits. "--delay-reply=RM=50"
        // splits at its first '=' into the name and "RM=50".
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // Takes the inline value, or consumes the next argument by advancing i so the loop skips
        // over it.
        auto value = [&](std::string_view& v) {
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // Flags reject an inline value: "--trace=1" is an error.
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = std::string(name) + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // Builds the shared error text and returns Error, so each branch can return its result
        // directly.
        auto bad = [&](std::string_view v, const char* what) {
            error = "invalid value \"" + std::string(v) + "\" for " + std::string(name) + ": " + what;
            return ParseOutcome::Error;
        };
        std::string_view v;

        // Returns at once, so later arguments are never checked.
        if (name == "--help" || name == "-h")
            return ParseOutcome::Help;
        if (name == "--listen") {
            std::string_view host, port;
            if (!value(v))
                return ParseOutcome::Error;
            // Splits at the last colon, so "::1:2000" gives host "::1" and port 2000. Port 0 is
            // accepted.
            const std::size_t colon = v.rfind(':');
            if (colon == std::string_view::npos)
                return bad(v, "expected ADDR:PORT");
            host = v.substr(0, colon);
            port = v.substr(colon + 1);
            const auto p = parseInt(port, 0, 65535);
            if (host.empty() || !p)
                return bad(v, "expected ADDR:PORT");
            out.listenHost = std::string(host);
            out.listenPort = static_cast<std::uint16_t>(*p);
        } else if (name == "--device") {
            if (!value(v))
                return ParseOutcome::Error;
            const auto d = parseInt(v, 0, 255);
            if (!d)
                return bad(v, "expected 0..255");
            out.instrument.device = static_cast<std::uint8_t>(*d);
        } else if (name == "--serial") {
            if (!value(v))
                return ParseOutcome::Error;
            // Serials shorter than 14 characters are accepted as given.
            if (v.size() > 14)
                return bad(v, "at most 14 characters");
            out.instrument.serial = std::string(v);
        } else if (name == "--firmware") {
            std::string_view ma, mi;
            if (!value(v))
                return ParseOutcome::Error;
            // "2.3" gives 2 and 3, while "2.3.4" fails because "3.4" is not an integer. minor is
            // parsed only when major succeeded, so testing minor alone covers both.
            const auto major = splitPair(v, '.', ma, mi) ? parseInt(ma, 0, 255) : std::nullopt;
            const auto minor = major ? parseInt(mi, 0, 255) : std::nullopt;
            if (!minor)
                return bad(v, "expected MAJOR.MINOR");
            out.instrument.major = static_cast<std::uint8_t>(*major);
            out.instrument.minor = static_cast<std::uint8_t>(*minor);
        } else if (name == "--signal") {
            std::string_view ch, desc;
            if (!value(v))
                return ParseOutcome::Error;
            if (!splitPair(v, '=', ch, desc) || ch.size() != 1)
                return bad(v, "expected CH=KIND[,key=value...]");
            // The channel letter is case-insensitive: "b=sine" maps to index 1.
            const int k = std::toupper(static_cast<unsigned char>(ch[0])) - 'A';
            if (k < 0 || k > 3)
                return bad(v, "the channel is A, B, C or D");
            std::string why;
            // The slot is written only on success, so a bad spec leaves the earlier signal in
            // place. bad copies why into error before why goes out of scope.
            if (!parseInputSignal(desc, out.instrument.signals[k], why))
                return bad(v, why.c_str());
            out.instrument.signalGiven[k] = true;
        } else if (name == "--instant") {
            // --instant still rejects an inline value through flag; its effect is to turn realtime
            // off.
            bool on = false;
            if (!flag(on))
                return ParseOutcome::Error;
            out.instrument.realtime = false;
        } else if (name == "--trace") {
            if (!flag(out.trace))
                return ParseOutcome::Error;
        } else if (name == "--no-greeting") {
            if (!flag(out.faults.noGreeting))
                return ParseOutcome::Error;
        } else if (name == "--greeting-without-marker") {
            if (!flag(out.faults.greetingWithoutMarker))
                return ParseOutcome::Error;
        } else if (name == "--bad-calibration") {
            if (!flag(out.instrument.badCalibration))
                return ParseOutcome::Error;
        } else if (name == "--fail-command") {
            std::string_view c, e;
            if (!value(v))
                return ParseOutcome::Error;
            if (!splitPair(v, '=', c, e))
                return bad(v, "expected CODE=ERR");
            const auto code = parseCode(c);
            const auto err = parseCode(e);
            // Both halves must be codes, and the error must be one of the five replies. A repeated
            // code overwrites the earlier entry.
            if (!code || !err || (*err != "ES" && *err != "EU" && *err != "EP" && *err != "EI" && *err != "EF"))
                return bad(v, "expected CODE=ES|EU|EP|EI|EF");
            out.faults.failCommand[*code] = *err;
        } else if (name == "--bad-checksum" || name == "--split-reply") {
            // Both options share this parsing and differ only in the set they fill; repeated codes
            // accumulate.
            if (!value(v))
                return ParseOutcome::Error;
            const auto code = parseCode(v);
            if (!code)
                return bad(v, "expected a two-letter command code");
            (name == "--bad-checksum" ? out.faults.badChecksum : out.faults.splitReply).insert(*code);
        } else if (name == "--split-pause") {
            if (!value(v))
                return ParseOutcome::Error;
            // The pause must be at least 1 ms.
            const auto ms = parseInt(v, 1, 60000);
            if (!ms)
                return bad(v, "expected 1..60000 ms");
            out.faults.splitPauseMs = static_cast<int>(*ms);
        } else if (name == "--delay-reply") {
            std::string_view c, ms;
            if (!value(v))
                return ParseOutcome::Error;
            // The chained optionals mean a missing '=' or a bad code leaves n empty. One check
            // therefore covers all cases, and *code is set whenever n is.
            const auto code = splitPair(v, '=', c, ms) ? parseCode(c) : std::nullopt;
            const auto n = code ? parseInt(ms, 0, 600000) : std::nullopt;
            if (!n)
                return bad(v, "expected CODE=MS");
            out.faults.delayMs[*code] = static_cast<int>(*n);
        } else if (name == "--close-after") {
            if (!value(v))
                return ParseOutcome::Error;
            // Capped at 1e9 so the count fits in an int.
            const auto n = parseInt(v, 1, 1000000000);
            if (!n)
                return bad(v, "expected a positive number of commands");
            out.faults.closeAfter = static_cast<int>(*n);
        } else {
            // The message quotes the whole argument, including any inline value.
            error = "unknown option \"" + std::string(arg) + "\"";
            return ParseOutcome::Error;
        }
    }
    return ParseOutcome::Run;
}

} // namespace orv::sim
