// capture: configure, take records, write volts per channel as CSV.
#include "cli/Capture.h"
#include "cli/Subcommands.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace orv::cli {

namespace {

// The header has one letter per column from A. With 2 channels it reads
// "record,sample,time_s,A,B".
void writeHeader(std::ostream& out, int channels)
{
    out << "record,sample,time_s";
    for (int k = 0; k < channels; ++k)
        out << ',' << static_cast<char>('A' + k);
    out << '\n';
}

void writeRecord(std::ostream& out, const ScopeLink& link, const AppliedSettings& a, const CapturedRecord& rec,
                 int number, int channels)
{
    const bool distributor = isDistributorMode(a.mode);
    // n is the length of the shortest written channel, so every row has a value in each column;
    // longer channels lose their extra samples.
    std::size_t n = rec.channels[0].Data.size();
    for (int k = 1; k < channels; ++k)
        n = std::min(n, rec.channels[static_cast<std::size_t>(k)].Data.size());
    char buf[64];
    for (std::size_t i = 0; i < n; ++i) {
        // Time 0 is the trigger point; the distributor blocks each start at 0.
        const double t = (static_cast<double>(i) - (distributor ? 0 : a.preTrigger)) * a.intervalSeconds;
        // Example: preTrigger 100 and intervalSeconds 1e-6 give sample 0 at -0.0001 s and sample
        // 100 at 0.
        std::snprintf(buf, sizeof buf, "%d,%zu,%.9g", number, i, t);
        out << buf;
        for (int k = 0; k < channels; ++k) {
            // GetRealValue converts the raw sample to volts and takes the channel as 1-based.
            std::snprintf(buf, sizeof buf, ",%.5f", link.GetRealValue(k + 1, rec.channels[static_cast<std::size_t>(k)].Data[i]));
            out << buf;
        }
        out << '\n';
    }
}

} // namespace

int runCapture(GlobalOptions& options, ArgReader& args)
{
    bool help = false;
    const CaptureSettings settings = parseCaptureOptions(options, args, help);
    if (help) {
        std::cout << captureUsage();
        return kExitOk;
    }
    // --out hands the whole run over, and no CSV is opened.
    if (!settings.wfdPath.empty())
        return captureToWaveformFile(options, settings);

    std::ofstream file;
    std::ostream* out = &std::cout;
    if (!settings.csvPath.empty()) {
        // The file is opened and truncated before connecting, so a bad path fails with no
        // instrument traffic.
        file.open(settings.csvPath, std::ios::out | std::ios::trunc);
        if (!file)
            throw CliError("cannot write " + settings.csvPath);
        out = &file;
    }

    Session session(options);
    session.connect();
    session.identify();
    // The table itself is unused here, but a damaged one throws before anything is configured.
    session.readCalibration();
    Capture capture(session, settings);
    capture.configure();
    const AppliedSettings& a = capture.applied();

    if (a.mode == CONTINUOUS) {
        // The uninterrupted mode: one four-channel measurement per record.
        writeHeader(*out, 4);
        const std::uint64_t t0 = session.loop().tickCount();
        char buf[96];
        for (int r = 1; r <= settings.records; ++r) {
            const auto v = capture.takeMeasurement();
            // tickCount counts milliseconds, so the time column is seconds since the first
            // reading. The sample column is always 0.
            std::snprintf(buf, sizeof buf, "%d,0,%.3f,%.5f,%.5f,%.5f,%.5f\n", r,
                          (session.loop().tickCount() - t0) / 1000.0, v[0], v[1], v[2], v[3]);
            *out << buf;
        }
    } else {
        // Distributor modes always write four columns, whatever --channels says.
        const int channels = isDistributorMode(a.mode) ? 4 : a.channels;
        writeHeader(*out, channels);
        for (int r = 1; r <= settings.records; ++r)
            writeRecord(*out, session.link(), a, capture.takeRecord(), r, channels);
    }
    session.close();

    // The flush comes before the stream check so that write errors still held in the buffer show
    // up.
    out->flush();
    if (!*out)
        throw CliError(settings.csvPath.empty() ? std::string("cannot write the CSV to standard output")
                                                : "cannot write " + settings.csvPath);
    return kExitOk;
}

} // namespace orv::cli
