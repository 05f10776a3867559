/*
 * Implements ArgReader, a cursor over the argument list, and the strict number parsers. next
 * splits "--name=value" into a name and an inline value. value then returns that inline value or
 * takes the following argument, so each option must call value or flag to keep the cursor in step.
 * global handles --host, --port and --help for every subcommand. parseInteger and parseReal accept
 * only text that from_chars reads to the end.
 */
#include "cli/CliArgs.h"

#include <iostream>

#include <charconv>
#include <cmath>

namespace orv::cli {

bool ArgReader::next()
{
    if (pos_ >= args_.size())
        return false;
    const std::string& arg = args_[pos_++];
    // The reset keeps one argument's inline value from carrying over to the next.
    inline_.reset();
    name_ = arg;
    // Only "--" options are split, so "-h=x" stays a single name and unknown() reports it whole.
    if (arg.starts_with("--"))
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name_ = arg.substr(0, eq);
            inline_ = arg.substr(eq + 1);
        }
    return true;
}

std::string ArgReader::value()
{
    if (inline_)
        return *inline_;
    if (pos_ >= args_.size())
        throw UsageError(name_ + " needs a value");
    // The next argument is taken even if it looks like an option: "--csv --mode" makes "--mode"
    // the file name.
    return args_[pos_++];
}

void ArgReader::flag() const
{
    if (inline_)
        throw UsageError(name_ + " takes no value");
}

void ArgReader::unknown() const
{
    if (isOption())
        throw UsageError("unknown option \"" + name_ + "\"");
    throw UsageError("unexpected argument \"" + name_ + "\"");
}

bool ArgReader::global(GlobalOptions& options, bool& help)
{
    if (name_ == "--host") {
        options.host = value();
        if (options.host.empty())
            throw UsageError("--host needs a host name or address");
        return true;
    }
    if (name_ == "--port") {
        options.port = static_cast<std::uint16_t>(parseInteger(value(), 1, 65535, "--port"));
        return true;
    }
    if (name_ == "--help" || name_ == "-h") {
        flag();
        help = true;
        return true;
    }
    return false;
}

long parseInteger(const std::string& text, long lo, long hi, const std::string& what)
{
    long v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars takes no leading '+' or spaces. "12abc" fails on p != end and overflow fails on
    // ec; both give the same message.
    if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi)
        throw UsageError("invalid value \"" + text + "\" for " + what + " (expected " + std::to_string(lo) + ".." +
                         std::to_string(hi) + ")");
    return v;
}

double parseReal(const std::string& text, const std::string& what)
{
    double v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // isfinite refuses "inf" and "nan", which from_chars would read.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v))
        throw UsageError("invalid value \"" + text + "\" for " + what + " (expected a number)");
    return v;
}

bool ArgReader::onlyGlobals(GlobalOptions& options, const char* usage)
{
    bool help = false;
    // All arguments are read even after --help, so an unknown one throws rather than printing
    // help.
    while (next())
        if (!global(options, help))
            unknown();
    if (help)
        std::cout << usage;
    return help;
}

} // namespace orv::cli
