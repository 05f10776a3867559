// Reading a stored frame for people: its texts, mode, ranges and units, and
// the values behind its samples.  A file may come from anywhere, so every
// index and count read from it is checked before it is used.
#pragma once

#include "history/WaveRecords.h"
#include "history/WaveformFile.h"
#include "link/AnsiText.h"

#include <optional>
#include <string>

namespace orv::cli {

// A record string as UTF-8 with control characters shown as '?'.
std::string shownText(std::string_view ansiBytes);
template <std::size_t N>
std::string shownText(const ShortString<N>& s)
{
    return shownText(s.bytes());
}

// "lab scope", "ignition conventional", ... or "unknown mode N".
std::string modeName(std::uint8_t mode);

// Full scale of channel k's range in volts, by the frame's instrument family;
// nothing when the stored range index is not in the table.
std::optional<double> frameFullScale(const TScope& s, int k);

// The unit of channel k's readings ("V" when the record has none).
std::string frameUnit(const TScope& s, int k);

// Screen length of the frame's timebase step in seconds (0 for a step
// outside the table).
double frameScreenSeconds(const TScope& s);

// The reading of sample i of channel k in its probe's unit, (v - probe
// offset) x probe factor for the input volts v: the stored value is v minus
// the probe offset; in the continuous mode it is the chart position of v,
// turned back with the channel's stored display state.
double frameReading(const T_WaveForm& f, int k, std::size_t i);

// Opens a waveform file for reading or throws a CliError naming the file.
void openWaveformFile(WaveformReader& reader, const std::string& path);

} // namespace orv::cli
