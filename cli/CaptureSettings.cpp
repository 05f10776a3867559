/*
 * Parses the "capture" options into a CaptureSettings and rejects bad values with UsageError
 * before any connection is made. parseCaptureOptions lets ArgReader take the global options first,
 * then applies each option. A repeated option overrides the earlier one, except that --fast and
 * --hires conflict. After the loop it checks rules that span several options: --out against --csv,
 * and the trigger level against the trigger source's full scale. levelUnits and preTriggerFor turn
 * volts and percentages into the units the instrument commands take.
 */
#include "cli/CaptureSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace orv::cli {

namespace {

// The accepted full-scale values. A six-range instrument lacks 0.2 V, and Capture::configure
// rejects that later.
constexpr double kRangeValues[] = {0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};

std::string lower(std::string s)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Returns 1..4, in either case, so "b" gives 2. Empty or longer text throws.
int channelLetter(const std::string& text, const std::string& what)
{
    if (text.size() == 1) {
        const int k = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
        if (k >= 0 && k < 4)
            return k + 1;
    }
    throw UsageError("invalid channel \"" + text + "\" for " + what + " (expected A, B, C or D)");
}

// Accepts "+-5V", "5v" or "5". The "+-" prefix must come first, so "+-0.5V" becomes "0.5". The
// table's own value is returned so later comparisons match exactly.
double rangeValue(const std::string& text)
{
    std::string t = text;
    if (t.starts_with("+-"))
        t = t.substr(2);
    if (!t.empty() && (t.back() == 'V' || t.back() == 'v'))
        t.pop_back();
    const double v = parseReal(t, "--range");
    for (double r : kRangeValues)
        if (std::abs(v - r) < 1e-9)
            return r;
    throw UsageError("invalid range \"" + text + "\" (expected 0.2, 0.5, 1, 2, 5, 10 or 20 volts)");
}

} // namespace

const char* captureUsage()
{
    return "Usage: orvento-cli [--host H] [--port P] capture [options]\n"
           "Configures the instrument, takes records (read in chunks of at most 1400 bytes)\n"
           "and writes the volts of every streamed channel as CSV.\n"
           "\n"
           "  --mode MODE          lab (default), conventional, dis, di or continuous\n"
           "  --channels N         streamed channels: 1 (default), 2 or 4\n"
           "  --step N             timebase step 0..17 (default 7, 1 ms per screen)\n"
           "  --fast | --hires     fast (default) or high-resolution sampling tables\n"
           "  --db                 double-length records\n"
           "  --range [CH=]VOLTS   full scale of channel CH (or of all): 0.2 .. 20 (default 20)\n"
           "  --trigger CH         trigger source A..D (default A)\n"
           "  --slope S            rising (default), falling or none\n"
           "  --level VOLTS        trigger level (default 0.3 x full scale / 1.5)\n"
           "  --pretrigger N[%]    samples per channel before the trigger, or a percentage\n"
           "  --records N          records to take (default 1)\n"
           "  --csv FILE           write the CSV to FILE instead of standard output\n"
           "  --out FILE.wfd       store the records as a waveform file instead of the CSV, each\n"
           "                       with the configuration in force; the newest 999 are kept\n"
           "  --frames N           frames to store with --out (the same as --records); in\n"
           "                       continuous mode a frame is one roll screen of measurements\n"
           "\n"
           "Columns: record, sample, time_s (0 at the trigger point), then volts of A, B, C, D\n"
           "as streamed.  In continuous mode each record is one four-channel measurement.\n";
}

double CaptureSettings::levelUnits() const
{
    const double fs = rangeVolts[triggerSource - 1];
    // Example: 2 V on a 20 V source gives 1.5*2/20 = 0.15. An unset level gives 0.3 whatever the
    // range. triggerSource must be 1..4.
    return levelVolts ? 1.5 * *levelVolts / fs : 0.3;
}

CaptureSettings parseCaptureOptions(GlobalOptions& options, ArgReader& args, bool& help)
{
    CaptureSettings s;
    bool speedGiven = false;
    while (args.next()) {
        if (args.global(options, help))
            continue;
        const std::string& n = args.name();
        if (n == "--mode") {
            const std::string m = lower(args.value());
            // Each mode accepts a name or its digit, 0 to 4.
            if (m == "lab" || m == "0")
                s.mode = UNIVERSAL_SCOPE;
            else if (m == "conventional" || m == "1")
                s.mode = DISTRIBUTOR_CONVENTIONAL;
            else if (m == "dis" || m == "2")
                s.mode = DISTRIBUTOR_DIS;
            else if (m == "di" || m == "3")
                s.mode = DISTRIBUTOR_DI;
            else if (m == "continuous" || m == "4")
                s.mode = CONTINUOUS;
            else
                throw UsageError("invalid mode \"" + m + "\" (expected lab, conventional, dis, di or continuous)");
        } else if (n == "--channels") {
            const std::string v = args.value();
            s.channels = static_cast<int>(parseInteger(v, 1, 4, "--channels"));
            // parseInteger allows 1..4, so 3 has to be refused separately.
            if (s.channels == 3)
                throw UsageError("invalid value \"3\" for --channels (expected 1, 2 or 4)");
        } else if (n == "--step") {
            s.step = static_cast<int>(parseInteger(args.value(), 0, 17, "--step"));
        } else if (n == "--fast" || n == "--hires") {
            // flag() refuses "--fast=x". Repeating the same choice is allowed; only opposite
            // choices conflict.
            args.flag();
            const bool fast = n == "--fast";
            if (speedGiven && fast != s.fast)
                throw UsageError("--fast and --hires exclude each other");
            speedGiven = true;
            s.fast = fast;
        } else if (n == "--db") {
            args.flag();
            s.doubleBuffer = true;
        } else if (n == "--range") {
            const std::string v = args.value();
            const std::size_t eq = v.find('=');
            if (eq == std::string::npos) {
                // Without "=" all four channels take the range; "B=2" sets only channel B.
                s.rangeVolts.fill(rangeValue(v));
            } else {
                const int ch = channelLetter(v.substr(0, eq), "--range");
                s.rangeVolts[ch - 1] = rangeValue(v.substr(eq + 1));
            }
        } else if (n == "--trigger") {
            s.triggerSource = channelLetter(args.value(), "--trigger");
        } else if (n == "--slope") {
            const std::string v = lower(args.value());
            // Slope codes: 0 none, 1 rising, 2 falling, as the trigger command takes them.
            if (v == "rising")
                s.slope = 1;
            else if (v == "falling")
                s.slope = 2;
            else if (v == "none")
                s.slope = 0;
            else
                throw UsageError("invalid slope \"" + v + "\" (expected rising, falling or none)");
        } else if (n == "--level") {
            s.levelVolts = parseReal(args.value(), "--level");
        } else if (n == "--pretrigger") {
            std::string v = args.value();
            // A percentage and a sample count each clear the other, so the last one given wins.
            // "10%" stores 10.
            if (!v.empty() && v.back() == '%') {
                v.pop_back();
                const double p = parseReal(v, "--pretrigger");
                if (p < 0 || p > 90)
                    throw UsageError("invalid value \"" + v + "%\" for --pretrigger (expected 0% to 90%)");
                s.preTriggerPercent = p;
                s.preTriggerSamples.reset();
            } else {
                // The bound here only limits the number; preTriggerFor applies the real cap per
                // record.
                s.preTriggerSamples = static_cast<int>(parseInteger(v, 0, 65535, "--pretrigger"));
                s.preTriggerPercent.reset();
            }
        } else if (n == "--records") {
            // --frames writes the same field, so whichever of the two comes last decides.
            s.records = static_cast<int>(parseInteger(args.value(), 1, 1000000, "--records"));
        } else if (n == "--csv") {
            s.csvPath = args.value();
            if (s.csvPath.empty())
                throw UsageError("--csv needs a file name");
        } else if (n == "--frames") {
            // The frames of a waveform file: records, or roll screens in the continuous mode.
            s.records = static_cast<int>(parseInteger(args.value(), 1, 1000000, "--frames"));
        } else if (n == "--out") {
            s.wfdPath = args.value();
            if (s.wfdPath.empty())
                throw UsageError("--out needs a file name");
        } else {
            // unknown() always throws: "unknown option" for a dash word, "unexpected argument"
            // otherwise.
            args.unknown();
        }
    }
    if (!s.wfdPath.empty() && !s.csvPath.empty())
        throw UsageError("--out and --csv exclude each other");
    // The check runs after the loop so that a --range given after --level still counts. More than
    // 1.5 units means beyond full scale: 6 V on a 5 V source gives 1.8 and is refused.
    if (std::abs(s.levelUnits()) > 1.5) {
        char fs[32];
        std::snprintf(fs, sizeof fs, "%g", s.rangeVolts[s.triggerSource - 1]);
        throw UsageError(std::string("trigger level beyond the source's range of +-") + fs + " V");
    }
    return s;
}

int preTriggerFor(const CaptureSettings& s, int perChannel)
{
    int p = 0;
    // The tests check whether each optional holds a value. A 0% setting still takes this branch,
    // and if neither option was given the result stays 0.
    if (s.preTriggerPercent)
        p = static_cast<int>(*s.preTriggerPercent / 100.0 * perChannel);
    else if (s.preTriggerSamples)
        p = *s.preTriggerSamples;
    // Example: perChannel 2000 and 25% give 500. A count of 5000 is capped at 2000*90/100 = 1800.
    // The product truncates toward zero.
    return std::clamp(p, 0, perChannel * 90 / 100);
}

} // namespace orv::cli
