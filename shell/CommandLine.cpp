/*
 * Turns the arguments into a CommandLine in one pass. Single-dash arguments go to passThrough,
 * together with the value of those that toolkitOptionTakesValue lists. Double-dash options are
 * read as name=value or as a name followed by a separate value. The first bad argument returns an
 * Error through error(). Help and version are decided only after the whole line is parsed, so a
 * bad argument anywhere wins over --help.
 */
#include "shell/CommandLine.h"

#include <charconv>

namespace orv {
namespace {

// Toolkit options that take a value in the next argument.
bool toolkitOptionTakesValue(const std::string& a)
{
    // The argument after one of these is always taken as its value, even when it starts with a
    // dash.
    static const char* const withValue[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                            "-qmljsdebugger", "-style", "-stylesheet", "-session", "-display",
                                            "-geometry", "-qwindowgeometry", "-qwindowicon", "-qwindowtitle",
                                            "-title", "-graphicssystem", "-fn", "-font", "-bg", "-fg", "-name"};
    for (const char* o : withValue)
        if (a == o)
            return true;
    return false;
}

bool parsePort(const std::string& text, std::uint16_t& port)
{
    unsigned value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts no sign or leading space. The end != last test rejects trailing text such
    // as "80x", and the range check rejects "0" and "65536".
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last || value < 1 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool validHost(const std::string& host)
{
    // A leading dash is refused, so "--host --port", which takes "--port" as the address, is
    // reported as an invalid host.
    if (host.empty() || host.size() > 253 || host.front() == '-')
        return false;
    for (unsigned char ch : host)
        if (ch <= ' ' || ch == 0x7F)
            return false;
    return true;
}

CommandLine error(std::string message)
{
    CommandLine r;
    r.outcome = CommandLine::Outcome::Error;
    r.message = std::move(message);
    return r;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine r;
    bool help = false, version = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is not a toolkit option and falls to the error below. A value-taking toolkit
        // option given as the last argument passes through alone.
        if (a.size() > 1 && a[0] == '-' && a[1] != '-') {
            r.passThrough.push_back(a);
            if (toolkitOptionTakesValue(a) && i + 1 < args.size())
                r.passThrough.push_back(args[++i]);
            continue;
        }
        if (a.rfind("--", 0) != 0 || a == "--")
            return error("unexpected argument '" + a + "'");

        std::string name = a;
        std::string value;
        bool hasValue = false;
        // Only the first '=' splits, so "--host=a=b" has the value "a=b". "--port=" has an empty
        // value, which parsePort rejects.
        if (const auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };

        if (name == "--host") {
            if (!takeValue())
                return error("option --host needs an address");
            if (!validHost(value))
                return error("invalid host '" + value + "'");
            r.options.host = value;
        } else if (name == "--port") {
            if (!takeValue())
                return error("option --port needs a number");
            if (!parsePort(value, r.options.port))
                return error("invalid port '" + value + "' (1 to 65535)");
        } else if (name == "--demo" || name == "--help" || name == "--version") {
            if (hasValue)
                return error("option " + name + " takes no value");
            if (name == "--demo")
                r.options.demo = true;
            else if (name == "--help")
                help = true;
            else
                version = true;
        } else {
            return error("unknown option '" + name + "'");
        }
    }
    // Help outranks version when both are given. A repeated --host or --port keeps its last value.
    if (help)
        r.outcome = CommandLine::Outcome::Help;
    else if (version)
        r.outcome = CommandLine::Outcome::Version;
    return r;
}

std::string commandLineUsage(const std::string& program)
{
    return "Usage: " + program + " [options]\n"
           "\n"
           "The desktop program of the Orvento four-channel automotive oscilloscope.\n"
           "\n"
           "Options:\n"
           "  --host ADDR   address of the instrument (default 169.254.1.1)\n"
           "  --port N      TCP port of the instrument (default 2000)\n"
           "  --demo        use the demo signal source instead of the instrument\n"
           "  --help        show this help and exit\n"
           "  --version     show the program version and exit\n";
}

} // namespace orv
