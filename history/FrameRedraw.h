// Redisplay of a stored frame, without the window.
//
// `restoreFrameConfiguration` puts the frame's channel flags, ranges, timebase
// and trigger into the live configuration (what the window then applies), and
// `redrawFrame` computes, for the four channels, their switch state, display
// state and chart points exactly as the frame is redrawn.  The window logic
// applies the results (channel switches, coupling labels, ranges, axes).
#pragma once

#include "display/ChartModel.h"
#include "display/DisplayState.h"
#include "history/WaveRecords.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orv {

// Who asks for a redraw.
inline constexpr int RedrawFileOpened = 0;    // a file was just opened
inline constexpr int RedrawChannelSwitch = 4; // a channel was switched on or off
inline constexpr int RedrawNavigate = 5;      // navigation or a trigger-level change
inline constexpr int RedrawShiftDrag = 7;     // a vertical shift is being dragged
inline constexpr int RedrawUserDisplay = 10;  // inversion, bipolar state or a range changed

struct RedrawInput {
    int mode = RedrawNavigate;
    std::uint8_t scopeMode = UNIVERSAL_SCOPE;  // live Scope.ScopeMode
    std::int32_t tpsIndex = 0;                 // live Scope.TPS.TPSIndex (roll screen size)
    std::array<double, 7> fullScale{};         // AChannelDividersAll
    std::array<bool, 4> switchedOn{};          // Ch1Checked..Ch4Checked before the redraw
    std::array<ChannelDisplay, 4> display{};   // live display state before the redraw
    std::array<std::int32_t, 4> rangeIndex{};  // live range indexes (kept in mode 10)
};

struct ChannelRedraw {
    bool switchedOn = false;      // the channel's switch after the redraw
    ChannelDisplay display;       // the live display state after the redraw
    std::int32_t rangeIndex = 0;  // range in force for the points
    bool couplingSet = false;     // the coupling display was decided for this channel
    bool acCoupling = false;      // ... and it shows AC (DC offset 0), else DC (buffer minimum)
    std::vector<ChartPoint> points;
};

struct FrameRedraw {
    bool continuous = false;      // drawn as a roll screen
    int points = 0;               // p, the point count for the axes (0 in the continuous mode)
    const char* timebaseText = "";// the timebase label
    std::array<ChannelRedraw, 4> channel;
};

// Points per channel of a frame: BufferSize div 4 in the distributor modes,
// else BufferSize div the streamed channel count; kept within 0..20002.
int framePointCount(const TScope& frameScope);

// Roll screen size of a timebase step: KUTimePerSampleR[step] * (step + 1).
int rollPointCount(std::int32_t tpsIndex);

// The configuration part of a redraw (not in the continuous mode): per
// channel Invert, Bipolar (not in mode 7), AC and the range Index (not in
// mode 10); then TPS.Fast, the trigger record, TPS.TPSText, BufferSize and
// ActiveChannels.  Returns true when TPS.Fast changed.
bool restoreFrameConfiguration(TScope& live, const TScope& frameScope, int mode);

// The drawing part of a redraw; see FrameRedraw.
FrameRedraw redrawFrame(const T_WaveForm& frame, const RedrawInput& in);

} // namespace orv
