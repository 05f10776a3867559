// Coupling, invert and bipolar: display-only transformations of each channel.
#include "acquisition/ChannelOptions.h"

#include "acquisition/ScopeForm.h"

#include <string>

namespace orv {

namespace {
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kMediumGrey = 0x808080;

// Builds a tile control name from the channel number; for example, tile(1, "ACText") gives
// "ChAACText" and tile(4, "BiText") gives "ChDBiText".
std::string tile(int k, const char* suffix) { return std::string("Ch") + char('A' + k - 1) + suffix; }

// An active option's label is drawn black and an inactive one medium grey.
void setLabelColour(Controls& controls, const std::string& name, bool on)
{
    ControlState& s = controls[name];
    s.hasFontColor = true;
    s.fontColor = on ? kBlack : kMediumGrey;
}
} // namespace

// The caption shows the other word from the stored coupling: AC coupling shows "DC", and DC
// coupling shows "ZBL".
void ChannelOptions::setAC(int k)
{
    f.controls.setCaption(tile(k, "ACText"), "DC");
    f.controls.setHint(tile(k, "ACText"), f.texts.hntDC);
    f.Scope.channel(k).AC = true;
}

void ChannelOptions::setDC(int k)
{
    f.controls.setCaption(tile(k, "ACText"), "ZBL");
    f.controls.setHint(tile(k, "ACText"), f.texts.hntZBL);
    f.Scope.channel(k).AC = false;
}

// Inverting sets Invert1 to 2560 and Invert2 to 1. A unipolar channel also moves its shift to
// -1280, against +1280 when not inverted; a bipolar channel keeps its shift.
void ChannelOptions::invertOn(int k)
{
    auto& d = f.disp.ch[static_cast<std::size_t>(k - 1)];
    setLabelColour(f.controls, tile(k, "InvText"), true);
    f.Scope.channel(k).Invert = true;
    d.Invert1 = 2560;
    d.Invert2 = 1;
    if (!f.Scope.channel(k).Bipolar) {
        d.shift.YZero = 0;
        d.shift.YShiftCalc = -1280;
    }
}

void ChannelOptions::invertOff(int k)
{
    auto& d = f.disp.ch[static_cast<std::size_t>(k - 1)];
    setLabelColour(f.controls, tile(k, "InvText"), false);
    f.Scope.channel(k).Invert = false;
    d.Invert1 = 0;
    d.Invert2 = -1;
    if (!f.Scope.channel(k).Bipolar) {
        d.shift.YZero = 0;
        d.shift.YShiftCalc = 1280;
    }
}

void ChannelOptions::bipolarOn(int k)
{
    auto& d = f.disp.ch[static_cast<std::size_t>(k - 1)];
    setLabelColour(f.controls, tile(k, "BiText"), true);
    f.Scope.channel(k).Bipolar = true;
    d.Bi = 1.0;
    d.shift.YZero = 0;
    d.shift.YShiftCalc = 0;
    f.timebase.SetChDText(k);
}

// The shift here matches the value invertOn or invertOff gives a unipolar channel, so the order of
// the bipolar and invert calls does not change the result.
void ChannelOptions::bipolarOff(int k)
{
    auto& d = f.disp.ch[static_cast<std::size_t>(k - 1)];
    setLabelColour(f.controls, tile(k, "BiText"), false);
    f.Scope.channel(k).Bipolar = false;
    d.Bi = 0.5;
    d.shift.YZero = 0;
    d.shift.YShiftCalc = f.Scope.channel(k).Invert ? -1280 : 1280;
    f.timebase.SetChDText(k);
}

// Bipolar routines run only where the display factor Bi disagrees with the stored setting, which
// skips their SetChDText call otherwise. The coupling and invert routines run for every channel.
void ChannelOptions::SetBiInvZBL()
{
    for (int k = 1; k <= 4; ++k) {
        const auto& d = f.disp.ch[static_cast<std::size_t>(k - 1)];
        if (f.Scope.channel(k).Bipolar && d.Bi != 1.0)
            bipolarOn(k);
        else if (!f.Scope.channel(k).Bipolar && d.Bi != 0.5)
            bipolarOff(k);
    }
    for (int k = 1; k <= 4; ++k) {
        if (f.Scope.channel(k).AC)
            setAC(k);
        else
            setDC(k);
    }
    for (int k = 1; k <= 4; ++k) {
        if (f.Scope.channel(k).Invert)
            invertOn(k);
        else
            invertOff(k);
    }
    // TimeDB is enabled only in universal mode; its label is dark only when DoubleBuffer is 2 and
    // demo mode is off.
    if (f.Scope.ScopeMode == UNIVERSAL_SCOPE) {
        f.controls.setEnabled("TimeDB", true);
        const bool on = f.Scope.TPS.DoubleBuffer == 2;
        setLabelColour(f.controls, "TimeDB", on && !f.DemoMode);
    } else {
        f.controls.setEnabled("TimeDB", false);
    }
    f.controls.setPicture("ImageFast", f.Scope.TPS.Fast ? 1 : 0);
    f.controls.setPicture("ImageSlow", f.Scope.TPS.Fast ? 3 : 4);
    for (int k = 1; k <= 4; ++k)
        f.timebase.SetChDText(k);
}

namespace {
// The channels a tile or panel action applies to: the channel itself, and in
// the distributor modes channel A's change applies to all four.
template <typename Fn>
void forAffected(ScopeForm& f, int k, Fn fn)
{
    fn(k);
    if (k == 1 && isDistributorMode(f.Scope.ScopeMode))
        for (int other = 2; other <= 4; ++other)
            fn(other);
}
} // namespace

// Ignored while WaveStart is set. The toggle follows channel k's old state, so in distributor mode
// channels B to D take A's new coupling whatever they had. Synchronisation is deferred as a
// request during a run and sent at once otherwise.
void ChannelOptions::acTextClick(int k)
{
    if (f.history.WaveStart)
        return;
    f.ChChangeActive = {};
    f.ChChangeActive[static_cast<std::size_t>(k - 1)] = true;
    const bool wasDC = f.Scope.channel(k).AC;
    forAffected(f, k, [&](int c) { wasDC ? setDC(c) : setAC(c); });
    f.ACDCOneClick = true;
    if (!f.history.WaveOpened)
        f.OldScope = f.Scope;
    f.SynchroMode = 0;
    if (f.Starting)
        f.requests.raise(Request::SynchroCritical);
    else
        f.trigger.SendSynchronisation(0);
}

void ChannelOptions::invTextClick(int k)
{
    f.ChChangeActive = {};
    f.ChChangeActive[static_cast<std::size_t>(k - 1)] = true;
    const bool wasOn = f.Scope.channel(k).Invert;
    forAffected(f, k, [&](int c) { wasOn ? invertOff(c) : invertOn(c); });
    f.SetAxis(0, f.disp.XGrid);
    if (!f.history.WaveOpened)
        f.OldScope = f.Scope;
    f.history.WaveFormDrawFrame(10);
}

void ChannelOptions::biTextClick(int k)
{
    f.ChChangeActive = {};
    f.ChChangeActive[static_cast<std::size_t>(k - 1)] = true;
    const bool wasOn = f.Scope.channel(k).Bipolar;
    forAffected(f, k, [&](int c) { wasOn ? bipolarOff(c) : bipolarOn(c); });
    f.SetAxis(0, f.disp.XGrid);
    if (!f.history.WaveOpened)
        f.OldScope = f.Scope;
    f.history.WaveFormDrawFrame(10);
}

// AC channels get offset 0, processed DC channels get the record's minimum, and unprocessed DC
// channels keep their old offset. A pending coupling click is consumed once: trigger mode 1 sets
// the automatic level at once, and other modes raise a synchronisation request.
void ChannelOptions::updateOffsets(const double* minima, const std::array<bool, 4>& processed)
{
    for (int k = 1; k <= 4; ++k) {
        const std::size_t c = static_cast<std::size_t>(k - 1);
        if (f.Scope.channel(k).AC)
            f.disp.ch[c].DCOffset = 0.0;
        else if (processed[c])
            f.disp.ch[c].DCOffset = minima[c];
    }
    if (f.ACDCOneClick) {
        f.ACDCOneClick = false;
        f.SynchroMode = 0;
        if (f.Scope.Trigger.Mode == 1)
            f.trigger.SetTrigAuto();
        else
            f.requests.raise(Request::SynchroCritical);
    }
}

} // namespace orv
