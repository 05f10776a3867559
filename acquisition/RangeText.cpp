/*
 * Builds the number texts of the channel tiles. rangeText puts "±" in front for bipolar ranges and
 * formats full scale × probe factor, so a bipolar 5 with factor 10 formats 50 with one decimal.
 */
#include "acquisition/RangeText.h"

#include "acquisition/TimebaseControls.h"
#include "display/NumberFormat.h"

#include <cmath>
#include <string>

namespace orv {

std::string GetMajorMinor(double value, double factor)
{
    return factor > 100 ? formatFixed(value, 6, 0) : formatFixed(value, 4, 1);
}

std::string rangeText(bool bipolar, double fullScale, double factor, const std::string& dimension)
{
    return std::string(bipolar ? "\u00b1" : "") + GetMajorMinor(fullScale * factor, factor) + dimension;
}

// Picks the pair by magnitude, sign ignored: |v| = 250 gives {5, 1}, and 10 or less gives {5, 3}.
std::pair<int, int> GetDigits(double v)
{
    const double a = std::fabs(v);
    if (a > 1000)
        return {8, 0};
    if (a > 100)
        return {5, 1};
    if (a > 10)
        return {5, 2};
    return {5, 3};
}

} // namespace orv
