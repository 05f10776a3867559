/*
 * Checks the value-to-position mapping on a 0..2560 scale against positions worked out by hand,
 * then checks that positionToValue takes each position back to its value. The inverse is checked
 * across bipolar and unipolar, inverted, shifted and DC-offset states.
 */
#include "display/ValueMapping.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Builds a channel state: a plain channel gets Invert1 0 and Invert2 -1, an inverted one 2560 and
// 1. In the cases below, zero lands on 1280 either way.
ChannelDisplay channel(bool inverted, double Bi, double YZero, double YShiftCalc, double DC = 0)
{
    ChannelDisplay ch;
    ch.Bi = Bi;
    ch.Invert1 = inverted ? 2560 : 0;
    ch.Invert2 = inverted ? 1 : -1;
    ch.shift.YZero = YZero;
    ch.shift.YShiftCalc = YShiftCalc;
    ch.DCOffset = DC;
    return ch;
}

struct PositionCase {
    const char* what;
    ChannelDisplay ch;
    double v;
    double expected;
};

TEST(ValueMapping, ValueToPosition)
{
    const double R = 5.0;
    // With R 5, full scale 5 lands on 2560 and -5 on 0. A YZero of 256 moves zero from 1280 to
    // 1024. The inverted case splits the same 256 as 200 + 56 over YZero and YShiftCalc and
    // reaches 1024 too.
    const PositionCase cases[] = {
        {"zero, bipolar", channel(false, 1.0, 0, 0), 0, 1280},
        {"full scale", channel(false, 1.0, 0, 0), 5, 2560},
        {"minus full scale", channel(false, 1.0, 0, 0), -5, 0},
        {"inverted full scale", channel(true, 1.0, 0, 0), 5, 0},
        {"shift down by a grid step", channel(false, 1.0, 256, 0), 0, 1024},
        {"inverted, shifted the same way", channel(true, 1.0, 200, 56), 0, 1024},
        {"unipolar zero on the bottom edge", channel(false, 0.5, 0, 1280), 0, 0},
        {"unipolar full scale on the top edge", channel(false, 0.5, 0, 1280), 5, 2560},
        {"unipolar inverted zero on the top edge", channel(true, 0.5, 0, -1280), 0, 2560},
        {"DC offset lifts the minimum to zero", channel(false, 1.0, 0, 0, 1.0), 1.0, 1280},
    };
    for (const PositionCase& c : cases)
        EXPECT_DOUBLE_EQ(valueToPosition(c.v, R, c.ch), c.expected) << c.what;
}

TEST(ValueMapping, PositionToValueInvertsTheMappingForEveryState)
{
    const double R = 20.0;
    const double factor = 2.5;
    const ChannelDisplay states[] = {
        channel(false, 1.0, 0, 0),      channel(true, 1.0, 0, 0),        channel(false, 1.0, 512, -100),
        channel(true, 1.0, -256, 30),   channel(false, 0.5, 0, 1280, 0.7), channel(true, 0.5, 0, -1280, -2),
    };
    for (const ChannelDisplay& ch : states) {
        for (double v : {-17.0, -3.2, 0.0, 1.5, 19.0}) {
            const double p = valueToPosition(v, R, ch);
            // The round trip gives the value less its DC offset, scaled by factor, not v itself.
            EXPECT_NEAR(positionToValue(p, R, factor, ch), (v - ch.DCOffset) * factor, 1e-9)
                << "v " << v << " inverted " << ch.Invert2 << " shift " << ch.shift.total();
        }
    }
}

} // namespace
} // namespace orv
