// The texts of the axis labels: times with a unit chosen from the span of the
// time axis, and values with a unit prefix chosen from their size.
#pragma once

#include <string>

namespace orv {

// Data is a time in units of 0.1 us; TimePerSample is the span of the axis in
// us.  Writes Data in fixed notation (precision 6, Digits decimals) followed by
// "s", "ms", "μs" or "ns" by the span; an empty text for a span of 0.
std::string GetXValue(int TimePerSample, int Digits, double Data);

// Data: in milli-units of Dimension on entry, rescaled on return; HDigits and
// LDigits receive the precision and decimals to write it with; Dimension
// receives the unit to write after it (empty for a zero value).
void GetYValue(double& Data, int& HDigits, std::string& Dimension, int& LDigits);

// A unit that already carries a prefix ("PSI", or first letter M or K) is never
// given another one.
bool unitAlreadyPrefixed(const std::string& unit);

// The whole label of a value in milli-units of `unit`: GetYValue, then the
// number in fixed notation directly followed by the unit ("2.50V", "500mV", "0").
std::string valueLabel(double milliValue, const std::string& unit);

} // namespace orv
