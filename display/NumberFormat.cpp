#include "display/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orv {

namespace {

// The decimal digits of |value| as 0.d1d2d3... x 10^exponent, 17 significant
// digits (enough to tell every double apart), trailing zeros removed.
struct Decimal {
    std::string digits; // empty for zero
    int exponent = 0;
};

Decimal toDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0.0)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.16e", magnitude); // d.dddddddddddddddde+XX
    const char* e = std::strchr(buf, 'e');
    d.digits.push_back(buf[0]);
    d.digits.append(buf + 2, static_cast<std::size_t>(e - (buf + 2)));
    d.exponent = std::atoi(e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `keep` significant digits, rounding the rest half away from zero.
void roundTo(Decimal& d, int keep)
{
    if (d.digits.empty())
        return;
    if (keep < 0) {
        d = {};
        return;
    }
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exponent = 0;
}

} // namespace

std::string formatFixed(double value, int precision, int digits, char decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);

    Decimal d = toDecimal(std::fabs(value));
    // At most `precision` significant digits, and nothing below the last decimal.
    roundTo(d, std::min(precision, d.exponent + digits));
    const bool negative = value < 0 && !d.digits.empty();

    std::string out;
    if (negative)
        out.push_back('-');

    if (d.exponent > precision) {
        // The integer part does not fit the precision: exponent form.
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back(decimalSeparator);
            out.append(d.digits, 1, std::string::npos);
        }
        out.push_back('E');
        out += std::to_string(d.exponent - 1);
        return out;
    }

    auto digitAt = [&](int pos) -> char { // pos 0 = first digit after "0."
        return (pos >= 0 && pos < static_cast<int>(d.digits.size())) ? d.digits[pos] : '0';
    };
    if (d.exponent <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < d.exponent; ++i)
            out.push_back(digitAt(i));
    }
    if (digits > 0) {
        out.push_back(decimalSeparator);
        for (int i = 0; i < digits; ++i)
            out.push_back(digitAt(d.exponent + i));
    }
    return out;
}

} // namespace orv
