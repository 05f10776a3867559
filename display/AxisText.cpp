/*
 * Turns times and values into axis label text: GetXValue picks the time unit from the axis span,
 * and valueLabel runs GetYValue to choose a magnitude, unit prefix and digit counts before
 * formatting.
 */
#include "display/AxisText.h"

#include "display/NumberFormat.h"

#include <cctype>
#include <cmath>

namespace orv {

std::string GetXValue(int TimePerSample, int Digits, double Data)
{
    if (TimePerSample == 0)
        return {};
    double shown;
    const char* unit;
    // Data is in 0.1 µs, so the s branch divides by 1e7 and the ns branch multiplies by 100.
    // Example: span 20000 with Data 25000 gives 2.5 ms.
    if (TimePerSample >= 10000000) {
        shown = Data / 10000000.0;
        unit = "s";
    } else if (TimePerSample >= 10000) {
        shown = Data / 10000.0;
        unit = "ms";
    } else if (TimePerSample >= 10) {
        shown = Data / 10.0;
        unit = "\u03bcs";
    } else {
        shown = Data * 100.0;
        unit = "ns";
    }
    return formatFixed(shown, 6, Digits) + unit;
}

bool unitAlreadyPrefixed(const std::string& unit)
{
    std::string upper;
    for (unsigned char c : unit)
        upper.push_back(static_cast<char>(std::toupper(c)));
    if (upper == "PSI")
        return true;
    // Any unit starting with m or k in either case counts, so "mV" is never prefixed again.
    return !upper.empty() && (upper[0] == 'M' || upper[0] == 'K');
}

void GetYValue(double& Data, int& HDigits, std::string& Dimension, int& LDigits)
{
    const double a = std::fabs(Data);
    const bool prefixed = unitAlreadyPrefixed(Dimension);
    // Below 1 in magnitude the value shows as a bare 0 with no unit.
    if (std::trunc(a) == 0.0) {
        Data = 0;
        HDigits = 4;
        LDigits = 0;
        Dimension.clear();
    } else if (a < 1000.0) {
        if (prefixed) {
            Data /= 1000.0;
            HDigits = 4;
            LDigits = 3;
        } else {
            HDigits = 4;
            LDigits = 0;
            Dimension = "m" + Dimension;
        }
    } else if (a < 100000.0) {
        Data /= 1000.0;
        HDigits = 4;
        LDigits = 2;
    } else if (a < 1000000.0) {
        Data /= 1000.0;
        HDigits = 6;
        LDigits = 0;
    } else if (prefixed) {
        Data /= 1000.0;
        HDigits = 6;
        LDigits = 1;
    } else {
        Data /= 1000000.0;
        HDigits = 4;
        LDigits = 2;
        Dimension = "k" + Dimension;
    }
}

std::string valueLabel(double milliValue, const std::string& unit)
{
    double data = milliValue;
    int hDigits = 0;
    int lDigits = 0;
    std::string dimension = unit;
    GetYValue(data, hDigits, dimension, lDigits);
    return formatFixed(data, hDigits, lDigits) + dimension;
}

} // namespace orv
