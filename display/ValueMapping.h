// Where a channel's value sits on its vertical axis and back.
//
// Every channel axis spans 0..2560 chart units.  A value v (volts at the input
// minus the probe offset) is first placed unshifted,
//     M = (v - D) / R * 1280 / Bi + 1280,
// then turned by the invert pair (I1, I2) and moved by the channel's shift
//     y = I1 - (I2 * YZero + M + I2 * YShiftCalc) * I2,
// i.e. y = M - S normally and y = 2560 - M - S inverted (S = YZero + YShiftCalc),
// so a shift moves the trace the same way whether or not it is inverted.
#pragma once

#include "display/DisplayState.h"

namespace orv {

inline constexpr double kAxisSpan = 2560.0;
inline constexpr double kAxisMiddle = 1280.0;

// M: the unshifted, uninverted position of v for full scale R volts.
inline double unshiftedPosition(double v, double R, double Bi, double DCOffset)
{
    return (v - DCOffset) / R * kAxisMiddle / Bi + kAxisMiddle;
}

// y of an unshifted position M with the channel's invert pair and shift.
inline double displayedPosition(double M, const ChannelDisplay& ch)
{
    const double I1 = ch.Invert1;
    const double I2 = ch.Invert2;
    return I1 - (I2 * ch.shift.YZero + M + I2 * ch.shift.YShiftCalc) * I2;
}

// Value (input volts minus probe offset) -> chart position.
inline double valueToPosition(double v, double R, const ChannelDisplay& ch)
{
    return displayedPosition(unshiftedPosition(v, R, ch.Bi, ch.DCOffset), ch);
}

// Chart position -> the value it stands for, in the probe's unit:
// (p + S - 1280) / 1280 * R * Bi * Factor * (-I2), which equals (v - D) * Factor
// for the v plotted at p.
inline double positionToValue(double p, double R, double Factor, const ChannelDisplay& ch)
{
    return (p + ch.shift.total() - kAxisMiddle) / kAxisMiddle * R * ch.Bi * Factor * (-ch.Invert2);
}

} // namespace orv
