/*
 * Table-driven checks of the axis text helpers: GetXValue turns a time in tenths of a microsecond
 * into text whose unit follows the axis span, and GetYValue rescales a milli-unit value and picks
 * its prefix, precision and decimals, which valueLabel then uses for the whole label.
 */
#include "display/AxisText.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct XCase {
    int span;
    int digits;
    double data;
    const char* expected;
};

TEST(GetXValue, UnitFollowsTheSpanOfTheAxis)
{
    // The span picks the unit and the data is scaled into it: span 10000 with data 12500 gives
    // 1.25ms, while span 9999 drops to microseconds, giving 1250μs.
    const XCase cases[] = {
        {0, 0, 123, ""},                   // no span, no text
        {10000000, 0, 20000000, "2s"},
        {20000, 0, 50000, "5ms"},
        {10000, 2, 12500, "1.25ms"},
        {9999, 0, 12500, "1250\u03bcs"},
        {1000, 0, -2000, "-200\u03bcs"},
        {10, 0, 4, "0\u03bcs"},
        {10, 0, 5, "1\u03bcs"},      // halves round away from zero
        {5, 0, 2, "200ns"},
        {1, 2, 0.125, "12.50ns"},
    };
    for (const XCase& c : cases)
        EXPECT_EQ(GetXValue(c.span, c.digits, c.data), c.expected) << c.span << " " << c.data;
}

struct YCase {
    double data;
    const char* unit;
    double value;
    int precision;
    int decimals;
    const char* unitOut;
    const char* label;
};

TEST(GetYValue, PrefixAndFormatFollowTheSize)
{
    // Volts and amps gain a prefix by size, so 2500 becomes 2.50V and 5000000 becomes 5.00kV;
    // other units keep their name and the value is only divided by 1000, so 5000000 PSI stays
    // 5000.0PSI.
    const YCase cases[] = {
        {0, "V", 0, 4, 0, "", "0"},
        {0.9, "V", 0, 4, 0, "", "0"},            // below one milli-unit: zero alone
        {500, "V", 500, 4, 0, "mV", "500mV"},    // 0.5 V
        {-500, "A", -500, 4, 0, "mA", "-500mA"},
        {500, "kPa", 0.5, 4, 3, "kPa", "0.500kPa"},
        {500, "psi", 0.5, 4, 3, "psi", "0.500psi"},
        {2500, "V", 2.5, 4, 2, "V", "2.50V"},
        {12500, "kPa", 12.5, 4, 2, "kPa", "12.50kPa"},
        {250000, "V", 250, 6, 0, "V", "250V"},
        {5000000, "V", 5, 4, 2, "kV", "5.00kV"},
        {5000000, "PSI", 5000, 6, 1, "PSI", "5000.0PSI"},
        {2000000, "MPa", 2000, 6, 1, "MPa", "2000.0MPa"},
        {500, "", 500, 4, 0, "m", "500m"},
    };
    for (const YCase& c : cases) {
        double data = c.data;
        int h = -1, l = -1;
        std::string unit = c.unit;
        GetYValue(data, h, unit, l);
        EXPECT_DOUBLE_EQ(data, c.value) << c.data << c.unit;
        EXPECT_EQ(h, c.precision) << c.data << c.unit;
        EXPECT_EQ(l, c.decimals) << c.data << c.unit;
        EXPECT_EQ(unit, c.unitOut) << c.data << c.unit;
        EXPECT_EQ(valueLabel(c.data, c.unit), c.label);
    }
}

} // namespace
} // namespace orv
