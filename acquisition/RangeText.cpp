#include "acquisition/RangeText.h"

#include "acquisition/TimebaseControls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orv {

namespace {

// 17 significant decimal digits of |v| and the count of digits before the
// decimal point (0.00123 -> "12300000000000000", -2).
void decimalDigits(double v, std::string& digits, int& intDigits)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.16e", std::fabs(v));
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    intDigits = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
}

// Rounds the digit string to `keep` digits, half away from zero; a carry adds
// a leading digit.
void roundDigits(std::string& digits, int& intDigits, int keep)
{
    if (keep < 0) {
        digits.clear();
        return;
    }
    if (keep >= static_cast<int>(digits.size()))
        return;
    const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (!up)
        return;
    int i = keep - 1;
    for (; i >= 0; --i) {
        char& c = digits[static_cast<std::size_t>(i)];
        if (c == '9') {
            c = '0';
        } else {
            ++c;
            break;
        }
    }
    if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++intDigits;
    }
}

bool allZero(const std::string& digits)
{
    for (char c : digits)
        if (c != '0')
            return false;
    return true;
}

std::string exponentForm(double v, int precision)
{
    std::string digits;
    int intDigits = 0;
    decimalDigits(v, digits, intDigits);
    roundDigits(digits, intDigits, precision);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    out += digits.empty() ? '0' : digits[0];
    if (digits.size() > 1)
        out += "." + digits.substr(1);
    out += "E" + std::to_string(intDigits - 1);
    return out;
}

} // namespace

std::string formatFixedText(double v, int precision, int digits)
{
    if (std::isnan(v))
        return "NAN";
    if (std::isinf(v))
        return v < 0 ? "-INF" : "INF";
    if (precision < 1)
        precision = 1;
    if (digits < 0)
        digits = 0;

    std::string ds;
    int intDigits = 1;
    if (v != 0.0) {
        decimalDigits(v, ds, intDigits);
        roundDigits(ds, intDigits, std::min(precision, intDigits + digits));
        if (intDigits > precision)
            return exponentForm(v, precision);
    }
    const bool negative = v < 0 && !ds.empty() && !allZero(ds);

    auto digitAt = [&](int pos) -> char { // pos 0 = first significant digit
        return (pos >= 0 && pos < static_cast<int>(ds.size())) ? ds[static_cast<std::size_t>(pos)] : '0';
    };
    std::string out = negative ? "-" : "";
    if (ds.empty() || intDigits <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < intDigits; ++i)
            out += digitAt(i);
    }
    if (digits > 0) {
        out += '.';
        for (int k = 0; k < digits; ++k)
            out += ds.empty() ? '0' : digitAt(intDigits + k);
    }
    return out;
}

std::string GetMajorMinor(double value, double factor)
{
    return factor > 100 ? formatFixedText(value, 6, 0) : formatFixedText(value, 4, 1);
}

std::string rangeText(bool bipolar, double fullScale, double factor, const std::string& dimension)
{
    return std::string(bipolar ? "\u00b1" : "") + GetMajorMinor(fullScale * factor, factor) + dimension;
}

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
