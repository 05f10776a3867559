/*
 * Tests redrawFrame, which turns a stored frame plus the live display state into per-channel
 * points and display settings, and restoreFrameConfiguration. The frame and the live state
 * deliberately differ in every parameter, so each expected value shows which side a redraw mode
 * took. yOf restates the point formula independently, so the expected y values do not come from
 * the code under test.
 */
#include "history/FrameRedraw.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

// Samples per channel. The frame's BufferSize of 2 * kP holds two channels, and the tests expect
// kP points.
constexpr int kP = 10;

// A two-channel laboratory frame: A in ZBL display (DC offset stored 0.5,
// shifted), B inverted, unipolar, on ±10 V; C and D off.
T_WaveForm storedFrame()
{
    // Channel A holds 1..10, so its minimum, 1.0, is the DC offset that navigation is expected to
    // derive.
    T_WaveForm f;
    f.Scope.ScopeMode = UNIVERSAL_SCOPE;
    f.Scope.ActiveChannels = 1;
    f.Scope.BufferSize = 2 * kP;
    f.Scope.TPS.TPSIndex = 9;
    TChannel& a = f.Scope.ChannelA;
    a.Active = true; a.Index = 6; a.Invert = false; a.Bipolar = true; a.AC = false;
    TChannel& b = f.Scope.ChannelB;
    b.Active = true; b.Index = 5; b.Invert = true; b.Bipolar = false; b.AC = true;
    f.ChAData.Invert1 = 0; f.ChAData.Invert2 = -1; f.ChAData.DCOffset = 0.5; f.ChAData.Bi = 1.0;
    f.ChAData.YShift = TYShift{3, 10.0, 20.0};
    f.ChBData.Invert1 = 2560; f.ChBData.Invert2 = 1; f.ChBData.DCOffset = 0.0; f.ChBData.Bi = 0.5;
    f.ChBData.YShift = TYShift{0, -1280.0, 0.0};
    for (int i = 0; i < kP; ++i) {
        f.ChAData.setSample(static_cast<std::size_t>(i), 1.0 + i);
        f.ChBData.setSample(static_cast<std::size_t>(i), -2.0 + 0.5 * i);
    }
    return f;
}

RedrawInput liveState(int mode)
{
    RedrawInput in;
    in.mode = mode;
    in.fullScale = {0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0};
    in.switchedOn = {true, false, true, false};
    in.display[0].shift = TYShift{0, 99.0, 77.0};
    in.display[0].Bi = 0.5;
    in.display[0].Invert1 = 2560;
    in.display[0].Invert2 = 1;
    in.display[0].DCOffset = 3.0;
    in.rangeIndex = {3, 3, 3, 3};
    return in;
}

// y = Invert1 - (Invert2 * YZero + M + Invert2 * YShiftCalc) * Invert2,
// M = (v - DC) / FS * 1280 / Bi + 1280.
double yOf(double v, double inv1, double inv2, double dc, double bi, double fs, double yZero, double yCalc)
{
    // Example for navigation on A with v = 1: m = (1 - 1) / 20 * 1280 / 1 + 1280 = 1280. Then y =
    // 0 - (-20 + 1280 - 10) * -1 = 1250.
    const double m = (v - dc) / fs * 1280.0 / bi + 1280.0;
    return inv1 - (inv2 * yZero + m + inv2 * yCalc) * inv2;
}

// One redraw mode with the parameters channel A's points must use, and whether B and C end up on.
struct ModeCase {
    int mode;
    // Channel A's point parameters the mode must use.
    double inv1, inv2, dc, bi, fs, yZero, yCalc;
    bool bDrawn;
    bool cOn;
    const char* what;
};

// TYShift's second field is the calc shift and its third is YZero, as the cases show: frame {3,
// 10, 20} gives yCalc 10 and yZero 20. Only the shift-drag case takes the live 99 and 77.
TEST(FrameRedraw, EachModeTakesWhatItShouldFromTheFrame)
{
    const T_WaveForm f = storedFrame();
    const ModeCase cases[] = {
        // Navigation: the display state restored from the frame's flags, DC offset from its minimum.
        {RedrawNavigate, 0, -1, 1.0, 1.0, 20.0, 20.0, 10.0, true, false, "mode 5"},
        // Channel switch: stored pair, offset and factor; B (off) stays off, C (on, not in the frame) stays on.
        {RedrawChannelSwitch, 0, -1, 0.5, 1.0, 20.0, 20.0, 10.0, false, true, "mode 4"},
        // Shift drag: the live shift is kept.
        {RedrawShiftDrag, 0, -1, 0.5, 1.0, 20.0, 77.0, 99.0, true, false, "mode 7"},
        // User display change: the user's range (index 3, ±2 V) is kept.
        {RedrawUserDisplay, 0, -1, 0.5, 1.0, 2.0, 20.0, 10.0, true, false, "mode 10"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameRedraw r = redrawFrame(f, liveState(c.mode));
        EXPECT_FALSE(r.continuous);
        EXPECT_EQ(r.points, kP);
        EXPECT_EQ(std::string(r.timebaseText), "5ms");
        const auto& a = r.channel[0];
        ASSERT_TRUE(a.switchedOn);
        ASSERT_EQ(a.points.size(), static_cast<std::size_t>(kP));
        for (int i = 0; i < kP; ++i) {
            EXPECT_EQ(a.points[static_cast<std::size_t>(i)].x, i);
            EXPECT_DOUBLE_EQ(a.points[static_cast<std::size_t>(i)].y,
                             yOf(1.0 + i, c.inv1, c.inv2, c.dc, c.bi, c.fs, c.yZero, c.yCalc));
        }
        // The live DC offset follows the frame's minimum (ZBL) whatever the points used.
        EXPECT_TRUE(a.couplingSet);
        EXPECT_FALSE(a.acCoupling);
        // 1.0 is channel A's minimum sample: even modes that drew with 0.5 leave the live DC
        // offset at it.
        EXPECT_DOUBLE_EQ(a.display.DCOffset, 1.0);
        EXPECT_EQ(a.display.Invert2, -1);
        EXPECT_EQ(r.channel[1].switchedOn, c.bDrawn);
        EXPECT_EQ(r.channel[1].points.empty(), !c.bDrawn);
        EXPECT_EQ(r.channel[2].switchedOn, c.cOn);
        EXPECT_FALSE(r.channel[3].switchedOn);
    }
}

// B comes back with the frame's inversion pair, Bi 0.5, range 5 (±10 V) and AC coupling, so its DC
// offset is 0. For v = -2: m = -2 / 10 * 1280 / 0.5 + 1280 = 768. Then y = 2560 - (768 - 1280) * 1
// = 3072.
TEST(FrameRedraw, NavigationRestoresInvertedUnipolarChannel)
{
    const T_WaveForm f = storedFrame();
    const FrameRedraw r = redrawFrame(f, liveState(RedrawNavigate));
    const auto& b = r.channel[1];
    EXPECT_EQ(b.display.Invert1, 2560);
    EXPECT_EQ(b.display.Invert2, 1);
    EXPECT_EQ(b.display.Bi, 0.5);
    EXPECT_EQ(b.rangeIndex, 5);
    EXPECT_TRUE(b.acCoupling);
    EXPECT_EQ(b.display.DCOffset, 0.0);
    ASSERT_EQ(b.points.size(), static_cast<std::size_t>(kP));
    for (int i = 0; i < kP; ++i)
        EXPECT_DOUBLE_EQ(b.points[static_cast<std::size_t>(i)].y,
                         yOf(-2.0 + 0.5 * i, 2560, 1, 0.0, 0.5, 10.0, 0.0, -1280.0));
    // Mode 7 keeps the live bipolar factor but still restores the inversion pair.
    const FrameRedraw drag = redrawFrame(f, liveState(RedrawShiftDrag));
    EXPECT_EQ(drag.channel[0].display.Bi, 0.5);
    EXPECT_EQ(drag.channel[0].display.shift.YZero, 77.0);
    EXPECT_EQ(drag.channel[0].display.Invert1, 0);
}

// With only A switched on live, A inactive in the frame goes off because B, active there, is drawn
// instead. Once B is also inactive, A stays on so that some channel remains.
TEST(FrameRedraw, ChannelAGoesOffOnlyWhenAnotherStaysOn)
{
    T_WaveForm f = storedFrame();
    f.Scope.ChannelA.Active = false;
    RedrawInput in = liveState(RedrawNavigate);
    in.switchedOn = {true, false, false, false};
    FrameRedraw r = redrawFrame(f, in);
    EXPECT_FALSE(r.channel[0].switchedOn);
    EXPECT_TRUE(r.channel[1].switchedOn);
    EXPECT_TRUE(r.channel[0].points.empty());

    f.Scope.ChannelB.Active = false;
    r = redrawFrame(f, in);
    EXPECT_TRUE(r.channel[0].switchedOn);
    EXPECT_FALSE(r.channel[1].switchedOn);
}

TEST(FrameRedraw, DistributorFramePlacesChannelsSideBySide)
{
    T_WaveForm f = storedFrame();
    f.Scope.ScopeMode = DISTRIBUTOR_DIS;
    // Distributor frames divide the buffer by four: 40 / 4 = 10 points. Channel B starts at x = 1
    // * 10 / 4 = 2, and its ninth sample adds 9 / 4 = 2, giving 4, all integer division.
    f.Scope.BufferSize = 40; // p = 40 div 4
    const FrameRedraw r = redrawFrame(f, liveState(RedrawNavigate));
    ASSERT_EQ(r.points, 10);
    const auto& b = r.channel[1].points;
    ASSERT_EQ(b.size(), 10u);
    EXPECT_EQ(b[0].x, 2); // 1 * 10 div 4 + 0 div 4
    EXPECT_EQ(b[9].x, 4); // 2 + 9 div 4
}

TEST(FrameRedraw, ContinuousFrameIsDrawnUnchanged)
{
    T_WaveForm f = storedFrame();
    f.Scope.TPS.TPSIndex = 14;
    for (int i = 0; i < 60; ++i)
        f.ChAData.setSample(static_cast<std::size_t>(i), 1000.0 + i);
    RedrawInput in = liveState(RedrawNavigate);
    // A live continuous mode draws the samples as raw y values without the point formula (1059 for
    // the 60th) and reports 0 fixed points. Channel B is left empty because it is off live.
    in.scopeMode = CONTINUOUS;
    in.tpsIndex = 0; // 60 points per screen
    const FrameRedraw r = redrawFrame(f, in);
    EXPECT_TRUE(r.continuous);
    EXPECT_EQ(r.points, 0);
    EXPECT_EQ(std::string(r.timebaseText), "30s");
    ASSERT_EQ(r.channel[0].points.size(), 60u);
    EXPECT_EQ(r.channel[0].points[59].y, 1059.0);
    EXPECT_TRUE(r.channel[1].points.empty()); // active in the frame but switched off
    EXPECT_EQ(r.channel[0].display.DCOffset, 3.0); // display state untouched
}

TEST(FrameRedraw, DamagedFrameStaysInBounds)
{
    T_WaveForm f = storedFrame();
    // An oversized buffer, an out-of-range channel index and a negative timebase index must not
    // read out of bounds. The point count is capped at 20002, the per-channel sample capacity of a
    // stored record.
    f.Scope.BufferSize = 1 << 30;
    f.Scope.ChannelA.Index = 99;
    f.Scope.TPS.TPSIndex = -4;
    const FrameRedraw r = redrawFrame(f, liveState(RedrawNavigate));
    EXPECT_EQ(r.points, 20002);
    EXPECT_EQ(r.channel[0].points.size(), 20002u);
    EXPECT_EQ(std::string(r.timebaseText), "1\u03bcs");
}

TEST(FrameRedraw, RestoresConfigurationByMode)
{
    const T_WaveForm f = storedFrame();
    TScope live;
    live.ChannelA.Index = 2;
    live.ChannelB.Bipolar = true;
    live.TPS.Fast = false;
    TScope frameScope = f.Scope;
    frameScope.TPS.Fast = true;
    frameScope.Trigger.PreTrigger = 123;

    TScope user = live;
    // User display keeps the live range and B's live unipolar state but takes trigger, buffer size
    // and active channels from the frame. It returns true.
    EXPECT_TRUE(restoreFrameConfiguration(user, frameScope, RedrawUserDisplay));
    EXPECT_EQ(user.ChannelA.Index, 2);         // the user's range stays
    EXPECT_FALSE(user.ChannelB.Bipolar);
    EXPECT_EQ(user.Trigger.PreTrigger, 123);
    EXPECT_EQ(user.BufferSize, 2 * kP);
    EXPECT_EQ(user.ActiveChannels, 1);

    TScope drag = live;
    // Shift drag takes the frame's range index 6 and B's inversion, but keeps B's live bipolar
    // flag.
    restoreFrameConfiguration(drag, frameScope, RedrawShiftDrag);
    EXPECT_EQ(drag.ChannelA.Index, 6);
    EXPECT_TRUE(drag.ChannelB.Bipolar);        // bipolar state left alone
    EXPECT_TRUE(drag.ChannelB.Invert);

    TScope roll = live;
    roll.ScopeMode = CONTINUOUS;
    // In a live continuous mode, navigation returns false and leaves the scope exactly as it was.
    EXPECT_FALSE(restoreFrameConfiguration(roll, frameScope, RedrawNavigate));
    EXPECT_EQ(roll, [&] { TScope s = live; s.ScopeMode = CONTINUOUS; return s; }());
}

} // namespace
} // namespace orv
