#include "display/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv {
namespace {

struct FixedCase {
    double value;
    int precision;
    int digits;
    const char* expected;
};

TEST(NumberFormat, FixedNotationWithPrecisionAndDecimals)
{
    const FixedCase cases[] = {
        {2.5, 4, 2, "2.50"},
        {500, 4, 0, "500"},
        {-20, 6, 0, "-20"},
        {0, 4, 0, "0"},
        {123.456, 6, 1, "123.5"},
        {0.125, 4, 2, "0.13"},      // halves round away from zero
        {-0.125, 4, 2, "-0.13"},
        {0.6, 4, 0, "1"},
        {99.996, 4, 2, "100.00"},   // the carry adds an integer digit
        {1234.5, 4, 0, "1235"},     // four integer digits still fit precision 4
        {1.23456, 4, 6, "1.235000"}, // precision limits the digits, zeros pad
        {0.000123, 4, 6, "0.000123"},
        {-0.004, 4, 2, "0.00"},     // rounds to zero: no minus sign
        {12345.678, 4, 2, "1.235E4"}, // integer part wider than the precision
        {1e20, 6, 0, "1E20"},
        {-2500000, 6, 1, "-2.5E6"},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.precision, c.digits), c.expected)
            << c.value << " prec " << c.precision << " dec " << c.digits;
}

TEST(NumberFormat, SeparatorAndSpecialValues)
{
    EXPECT_EQ(formatFixed(2.5, 4, 2, ','), "2,50");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::quiet_NaN(), 4, 2), "NAN");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 4, 2), "-INF");
    // Out-of-range arguments are clamped rather than trusted.
    EXPECT_EQ(formatFixed(1.5, 0, -3), "2");
    EXPECT_EQ(formatFixed(1.0, 40, 40).size(), std::string("1.").size() + 18);
}

} // namespace
} // namespace orv
