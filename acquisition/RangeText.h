// Number texts of the channel tiles: the range text ("±20.0V", "±4000V"), the
// threshold text and the measurement precision of a channel.
#pragma once

#include <string>
#include <utility>

namespace orv {

// The number of a range text: precision 6 and no decimals for a probe factor
// above 100, else precision 4 and one decimal.
std::string GetMajorMinor(double value, double factor);

// "±" (bipolar only) + full scale × factor + unit.
std::string rangeText(bool bipolar, double fullScale, double factor, const std::string& dimension);

} // namespace orv
