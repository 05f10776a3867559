// Per-channel display state and the display variables shared by the chart,
// the acquisition and the history.  Channel index 0..3 = A..D.
#pragma once

#include "link/ScopeRecords.h"

#include <array>
#include <cstdint>

namespace orv {

struct ChannelDisplay {
    TYShift shift;         // YShiftLeft, YShiftRight, YShiftSubLeft, YShiftSubRight
    double Bi = 1.0;       // 1.0 bipolar, 0.5 unipolar
    int Invert1 = 0;       // (0, -1) normal, (2560, +1) inverted
    int Invert2 = -1;
    double DCOffset = 0.0; // volts: 0, or the previous record's minimum in ZBL display
    int prec = 5;          // measurement text precision and decimals (GetDigits)
    int digit = 3;
};

struct DisplayState {
    std::array<ChannelDisplay, 4> ch{};

    // Horizontal shift records of the handles and rulers.
    TYShift XShiftTop720, XShiftTop0, XShiftSubTop1, XShiftSubTop2;
    TYShift XShiftBottom, XShiftSubBottom1, XShiftSubBottom2;

    std::uint8_t XGrid = 10;   // percent of the time axis between vertical grid lines
    double YGrid = 10.0;       // percent of the 2560-unit span between horizontal grid lines
    double ZeroPosition = 0;   // x of the grid line at time zero, set by SetAxis
    double TriggerLevelPosition = 0;
    int Ser10Trans = 59;       // transparency of the trigger-level line as designed
    int Ch1MaxData = 0;        // samples per channel of the last processed record

    bool PhaseRuler = false;
    bool TimeRuler = false;

    // Channel switches as the axes see them.
    std::array<bool, 4> checked{true, false, false, false}; // Ch1Checked..Ch4Checked
};

} // namespace orv
