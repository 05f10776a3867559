/*
 * Turns the fields of a stored frame into text and numbers for the wfd commands. Record strings
 * become UTF-8 with control characters masked, range indexes become full-scale volts through the
 * family's divider table, and samples become readings in the probe's unit. Each lookup checks the
 * stored index before using it and answers nullopt, 0 or NaN when the index falls outside the
 * table. A damaged file therefore gives odd output rather than an out-of-range read.
 */
#include "cli/WaveformText.h"

#include "cli/CliArgs.h"
#include "display/ValueMapping.h"
#include "link/ScopeLink.h"
#include "link/ScopeTables.h"

#include <cmath>
#include <limits>

namespace orv::cli {

std::string shownText(std::string_view ansiBytes)
{
    std::string s = fromAnsi(ansiBytes);
    // Bytes below 0x20 and DEL become '?'. Bytes from 0x80 up are kept, because they belong to the
    // UTF-8 that fromAnsi produced.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return s;
}

std::string modeName(std::uint8_t mode)
{
    switch (mode) {
    case UNIVERSAL_SCOPE: return "lab scope";
    case DISTRIBUTOR_CONVENTIONAL: return "ignition conventional";
    case DISTRIBUTOR_DIS: return "ignition DIS";
    case DISTRIBUTOR_DI: return "ignition DI";
    case CONTINUOUS: return "uninterrupted";
    default: return "unknown mode " + std::to_string(mode);
    }
}

std::optional<double> frameFullScale(const TScope& s, int k)
{
    const std::int32_t index = s.channel(k).Index;
    if (isSevenRange(s.ScopeHardware.Device)) {
        if (index >= 0 && index < static_cast<std::int32_t>(AchannelDividersZefa.size()))
            return AchannelDividersZefa[static_cast<std::size_t>(index)];
        return std::nullopt;
    }
    // Six-range instruments: the program keeps +-20 V behind the table as index 6.
    if (index >= 0 && index < static_cast<std::int32_t>(AchannelDividers.size()))
        return AchannelDividers[static_cast<std::size_t>(index)];
    if (index == 6)
        return 20.0;
    return std::nullopt;
}

std::string frameUnit(const TScope& s, int k)
{
    const std::string unit = shownText(s.channel(k).ChannelType.Dimension);
    return unit.empty() ? "V" : unit;
}

double frameScreenSeconds(const TScope& s)
{
    const std::int32_t step = s.TPS.TPSIndex;
    // A step outside 0 to 17 gives 0 seconds, which wfd-export treats as no sample spacing.
    if (step < 0 || step > 17)
        return 0.0;
    return CTimePerSampleR[static_cast<std::size_t>(step)] * (s.TPS.DoubleBuffer == 2 ? 2 : 1) * 1e-6;
}

double frameReading(const T_WaveForm& f, int k, std::size_t i)
{
    const TChannelType& probe = f.Scope.channel(k).ChannelType;
    const TWaveChData& ch = f.ch(k - 1);
    // Outside the continuous mode the stored sample is already v minus the probe offset, so only
    // the factor is applied.
    if (f.Scope.ScopeMode != CONTINUOUS)
        return ch.sample(i) * probe.Factor;
    const std::optional<double> fs = frameFullScale(f.Scope, k);
    // A position cannot be turned back into volts without a full scale, so the reading is NaN,
    // which prints as "nan" in the CSV.
    if (!fs)
        return std::numeric_limits<double>::quiet_NaN();
    ChannelDisplay d;
    d.Invert1 = ch.Invert1;
    d.Invert2 = ch.Invert2;
    d.shift = ch.YShift;
    d.DCOffset = ch.DCOffset;
    d.Bi = ch.Bi;
    // A roll screen holds the positions of the input volts v, which stand for
    // (v - DC offset) x factor; the reading is (v - probe offset) x factor.
    return positionToValue(ch.sample(i), *fs, probe.Factor, d) + (ch.DCOffset - probe.Offset) * probe.Factor;
}

void openWaveformFile(WaveformReader& reader, const std::string& path)
{
    const WaveFileResult r = reader.open(path);
    if (r.ok())
        return;
    if (r.status == WaveFileStatus::CannotOpen)
        throw CliError("cannot open " + path + ": " + r.message);
    throw CliError(path + ": " + r.message);
}

} // namespace orv::cli
