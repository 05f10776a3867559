// Fixed-notation number formatting with a precision and a number of decimals,
// the way the program writes every label, readout and level text.
//
// The value is first rounded to at most `precision` significant digits and to
// `digits` decimals (halves round away from zero, on the shortest decimal form
// of the double), then written with exactly `digits` decimals, padding with
// zeros.  When the integer part needs more digits than the precision allows, the
// general exponent form is written instead ("1.235E7", "-2.5E-3" style: mantissa
// without trailing zeros, "E", the exponent without a plus sign).  A result that
// rounds to zero never carries a minus sign.
#pragma once

#include <string>

namespace orv {

// precision is clamped to 1..18, digits to 0..18.
std::string formatFixed(double value, int precision, int digits, char decimalSeparator = '.');

} // namespace orv
