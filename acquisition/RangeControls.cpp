// The range buttons, the range texts and the channel set (the channel half of
// TimebaseControls).
#include "acquisition/RangeText.h"
#include "acquisition/ScopeForm.h"
#include "acquisition/TimebaseControls.h"
#include "acquisition/TimebaseTimerHold.h"
#include "link/AnsiText.h"
#include "link/ScopeTables.h"

#include <algorithm>
#include <string>

namespace orv {

namespace {
// Font colours for the inversion and bipolar texts: black while the option is on, medium grey
// while it is off.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kMediumGrey = 0x808080;

char letter(int k) { return static_cast<char>('A' + (k - 1)); }
std::string name(const char* prefix, int k, const char* suffix)
{
    return std::string(prefix) + letter(k) + suffix;
}

// Position of `valueText` in a channel's range-text list, -1 when absent.
int positionOf(const std::vector<std::string>& list, const std::string& valueText)
{
    // Returns the first match, so a duplicated text always resolves to its lowest position.
    const auto it = std::find(list.begin(), list.end(), valueText);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void setFontColor(Controls& controls, const std::string& control, std::uint32_t color)
{
    // hasFontColor is set together with the colour so the stored colour takes effect.
    ControlState& s = controls[control];
    s.hasFontColor = true;
    s.fontColor = color;
}
} // namespace

std::uint32_t TimebaseControls::colorOf(int k) const
{
    // An installed channelColor callback overrides the default palette.
    return channelColor ? channelColor(k) : defaultChannelColor(k);
}

bool TimebaseControls::channelPanelActsOn(int k) const
{
    // No bounds check here; callers must pass k in 1..4.
    return f.ChChangeActive[static_cast<std::size_t>(k - 1)];
}

// ---- ranges ------------------------------------------------------------------

bool TimebaseControls::rangeStepAllowed(int k, int direction) const
{
    // Stepping is refused while a divider send, a link transfer or a timebase change is under way,
    // and for k outside 1..4.
    if (k < 1 || k > 4 || f.SetChDCritical || f.link.SendChDiv || f.TPSChangeGo)
        return false;
    const auto& list = f.ChD[static_cast<std::size_t>(k - 1)];
    const int i = positionOf(list, text(f.Scope.channel(k).ValueText));
    // A text missing from the list (i == -1) fails both directions. With six entries, i = 5 can
    // step down but not up, since 6 < 6 is false.
    if (direction < 0)
        return i > 0;
    return i >= 0 && i + 1 < static_cast<int>(list.size());
}

void TimebaseControls::ChMinus(int k) { stepRange(k, -1); }
void TimebaseControls::ChPlus(int k) { stepRange(k, +1); }

void TimebaseControls::stepRange(int k, int direction)
{
    if (!rangeStepAllowed(k, direction))
        return;
    const auto& list = f.ChD[static_cast<std::size_t>(k - 1)];
    // Already validated by rangeStepAllowed, so i stays inside the list.
    const int i = positionOf(list, text(f.Scope.channel(k).ValueText)) + direction;
    const std::string& newText = list[static_cast<std::size_t>(i)];
    if (newText.empty())
        return;
    // In the ignition modes a step on channel A moves all four channels to the same index and
    // text.
    if (k == 1 && isDistributorMode(f.Scope.ScopeMode)) {
        // The ignition modes show all four channels on channel A's range.
        for (int j = 1; j <= 4; ++j) {
            f.Scope.channel(j).Index = i;
            setText(f.Scope.channel(j).ValueText, newText);
        }
        for (int j = 1; j <= 4; ++j)
            SetChDText(j);
    } else {
        f.Scope.channel(k).Index = i;
        setText(f.Scope.channel(k).ValueText, newText);
        SetChDText(k);
    }
    // The new ranges are sent first, then the stored frame is redrawn with mode 10.
    SetChDiv();
    f.history.PrepareAndDrawWaveForm(10);
}

void TimebaseControls::SetChDiv()
{
    // A disabled channel box means an earlier send has not been released yet, so the call does
    // nothing.
    if (!f.controls.enabled("ChannelBox"))
        return;
    // The pending request is cleared first and raised again only when the link is busy, so at most
    // one deferred send exists.
    f.requests.clear(Request::DividersCritical);
    if (f.link.Critical) {
        f.requests.raise(Request::DividersCritical);
        return;
    }
    f.controls.setEnabled("ChannelBox", false);
    // The keep-alive timer is held for the exchange and restored explicitly before the critical
    // flag drops.
    TimerHold keepAlive(f.Timer6.get());
    f.SetChDCritical = true;
    if (onResetExtremes)
        onResetExtremes();

    // The indexes are rebuilt from the live configuration each time, so a retry after the wait
    // sends the values as they are then.
    auto indexes = [&] {
        std::array<TChannelDev, 4> d{};
        for (int k = 1; k <= 4; ++k)
            d[static_cast<std::size_t>(k - 1)].ChannelIndex = static_cast<std::uint8_t>(f.Scope.channel(k).Index);
        return d;
    };
    std::array<TChannelDev, 4> dividers = indexes();

    // Demo mode needs no instrument: slots 1..4 of CurrentchannelDividers are filled from the
    // tables. The index is clamped to 0..6 for seven-range devices and to 0..5 otherwise.
    if (f.DemoMode) {
        const bool seven = f.sevenRange();
        for (int k = 1; k <= 4; ++k) {
            const int idx = dividers[static_cast<std::size_t>(k - 1)].ChannelIndex;
            const int top = seven ? 6 : 5;
            const double value = seven ? AchannelDividersZefa[static_cast<std::size_t>(std::clamp(idx, 0, top))]
                                       : AchannelDividers[static_cast<std::size_t>(std::clamp(idx, 0, top))];
            f.link.CurrentchannelDividers[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(k), value};
        }
        f.SetAxis(0, f.disp.XGrid);
        f.Timer9->setEnabled(true);
        f.ChDivFlag = true;
    } else {
        bool accepted = false;
        // Up to three attempts, 100 ms apart; an error type other than zero counts as a refusal.
        for (int attempt = 0; attempt < 3 && !accepted; ++attempt) {
            std::uint8_t errorType = 0;
            accepted = f.link.SetChannelDividers(dividers, errorType) && errorType == 0;
            if (!accepted) {
                msdelay(f.loop, 100);
                dividers = indexes();
            }
        }
        if (accepted) {
            for (int k = 1; k <= 4; ++k) {
                TChannel& ch = f.Scope.channel(k);
                const auto& list = f.ChD[static_cast<std::size_t>(k - 1)];
                // Each channel takes the index from the divider array after the exchange; the text
                // is updated only when that index lies inside the channel's list.
                const int idx = dividers[static_cast<std::size_t>(k - 1)].ChannelIndex;
                ch.Index = idx;
                if (idx >= 0 && idx < static_cast<int>(list.size()))
                    setText(ch.ValueText, list[static_cast<std::size_t>(idx)]);
                SetChDText(k); // the tile shows the range the instrument took
            }
            // A file-opened history keeps OldScope as the live configuration saved before the
            // open.
            if (!f.history.WaveOpened)
                f.OldScope = f.Scope;
            f.SetAxis(0, f.disp.XGrid);
            f.Timer9->setEnabled(true);
            f.ChDivFlag = true;
        }
        // After three refusals the channel box stays disabled until the next
        // change that starts Timer9.
    }
    keepAlive.restore();
    f.SetChDCritical = false;
}

void TimebaseControls::SetChDivParam(const TScope& config)
{
    // The device selects the text list and the numeric divider table. The numbers go into
    // AChannelDividersAll, where redraws read the full scale. On the other devices entry 6 is
    // overwritten afterwards. All four channels get the same list.
    const bool seven = isSevenRange(config.ScopeHardware.Device);
    std::vector<std::string> list;
    if (seven) {
        list.assign(CchannelDividersZefa.begin(), CchannelDividersZefa.end());
        std::copy(AchannelDividersZefa.begin(), AchannelDividersZefa.end(), f.link.AChannelDividersAll.begin());
    } else {
        list.assign(CchannelDividers.begin(), CchannelDividers.end());
        std::copy(AchannelDividers.begin(), AchannelDividers.end(), f.link.AChannelDividersAll.begin());
        f.link.AChannelDividersAll[6] = 20.0;
    }
    for (auto& ch : f.ChD)
        ch = list;
}

void TimebaseControls::SetChDText(int k)
{
    // The range tile uses the numeric control name "ChD<k>Text"; the other captions use the
    // channel letter.
    if (k < 1 || k > 4)
        return;
    const TChannel& ch = f.Scope.channel(k);
    const TChannelType& probe = ch.ChannelType;
    f.controls.setCaption("ChD" + std::to_string(k) + "Text",
                          rangeText(ch.Bipolar, f.rangeOf(k), probe.Factor, text(probe.Dimension)));
    f.controls.setCaption(name("Ch", k, "TypeText"), text(probe.ProbeCaption));
    const std::string coupling = name("Ch", k, "ACText");
    // The coupling caption and its hint both follow ch.AC, taking their texts from the language
    // variables.
    f.controls.setCaption(coupling, ch.AC ? "DC" : "ZBL");
    f.controls.setHint(coupling, ch.AC ? f.texts.hntDC : f.texts.hntZBL);
    setFontColor(f.controls, name("Ch", k, "InvText"), ch.Invert ? kBlack : kMediumGrey);
    setFontColor(f.controls, name("Ch", k, "BiText"), ch.Bipolar ? kBlack : kMediumGrey);
}

// ---- the channel set ---------------------------------------------------------

void TimebaseControls::showCheck(int k, bool on)
{
    // Checked state, picture, pressed state and panel colour change together; an unchecked
    // channel's panel goes back to the button face colour.
    f.setChChecked(k, on);
    ControlState& check = f.controls[name("Image", k, "Check")];
    check.picture = on ? 1 : 0;
    check.down = on;
    f.controls.setColor(name("Panel", k, "Color"), on ? colorOf(k) : kButtonFaceColor);
}

void TimebaseControls::SetChCheck(int k, bool checked, bool& retrigger)
{
    if (k < 1 || k > 4)
        return;
    const std::size_t i = static_cast<std::size_t>(k - 1);
    const ControlState* panel = f.controls.find("PanelChanelMode");
    const bool panelShown = panel && panel->visible;
    if (checked) {
        showCheck(k, true);
        f.Synch[i] = true;
        f.Scope.channel(k).Active = true;
        // Switching a channel on opens its options panel only if the panel is shown, acts on
        // another channel and a handler is installed.
        if (panelShown && !channelPanelActsOn(k) && onOpenChannelPanel)
            onOpenChannelPanel(k);
        return;
    }
    // Channel A stays on unless another channel is on.
    if (k == 1 && !(f.chChecked(2) || f.chChecked(3) || f.chChecked(4)))
        return;
    // Only reached when the channel may go off.
    showCheck(k, false);
    f.Synch[i] = false;
    f.Scope.channel(k).Active = false;
    if (panelShown && channelPanelActsOn(k)) {
        if (onCloseChannelPanel) {
            onCloseChannelPanel(k);
        } else {
            f.controls.setVisible("PanelChanelMode", false);
            for (int j = 1; j <= 4; ++j)
                f.controls.setColor(name("Ch", j, "Box"), kButtonFaceColor);
            f.FormResize();
        }
    }
    // Switching off the trigger channel asks for a new source: the lowest channel still checked,
    // or 0 if none.
    if (f.Scope.Trigger.Channel == k) {
        retrigger = true;
        newSource_ = 0;
        for (int j = 1; j <= 4 && newSource_ == 0; ++j)
            if (f.chChecked(j))
                newSource_ = j;
    }
}

void TimebaseControls::ChCheckClick(int k)
{
    if (k < 1 || k > 4)
        return;
    bool retrigger = false;
    // newSource_ is reset before the toggle so a stale source from an earlier click is never used.
    newSource_ = 0;
    SetChCheck(k, !f.chChecked(k), retrigger);

    TScope& s = f.Scope;
    // The code is 0 when only channel A is on, 1 with B, and 2 with C or D; for example A and C
    // give 2.
    s.ActiveChannels = 0;
    if (f.chChecked(2))
        s.ActiveChannels = 1;
    if (f.chChecked(3) || f.chChecked(4))
        s.ActiveChannels = 2;
    // With B, C and D all off, channel A is forced on and becomes the trigger source if one is
    // still needed.
    if (!f.chChecked(2) && !f.chChecked(3) && !f.chChecked(4)) {
        bool unused = false;
        SetChCheck(1, true, unused);
        f.Synch[0] = true;
        if (retrigger && newSource_ == 0)
            newSource_ = 1;
    }
    // Syn is used only when a new trigger source was chosen; otherwise the trigger pictures are
    // just refreshed.
    if (retrigger && newSource_ != 0)
        f.trigger.Syn(newSource_);
    else
        f.trigger.SetImageABCD();
    SetActive();
    // The stored frame is redrawn in mode 4 before the layout is recomputed.
    f.history.PrepareAndDrawWaveForm(4);
    f.ChannelChange = true;
    f.FormResize();
}

void TimebaseControls::SetActive()
{
    // Deferred like SetChDiv when the link is busy.
    f.requests.clear(Request::Active_ChanlesChangeCritical);
    if (f.link.Critical) {
        f.requests.raise(Request::Active_ChanlesChangeCritical);
        return;
    }
    TimerHold keepAlive(f.Timer6.get());
    TScope& s = f.Scope;
    // Ignition modes always use code 2, whatever channels are checked.
    if (isDistributorMode(s.ScopeMode))
        s.ActiveChannels = 2;
    std::uint8_t count = static_cast<std::uint8_t>(GetActiveChannels(s.ActiveChannels));
    // While acquisition runs the timebase change is deferred as a request; a file-opened history
    // skips it.
    if (!f.history.WaveOpened) {
        if (f.Starting)
            f.requests.raise(Request::TPSChangeCritical);
        else
            TPSChange();
    }
    if (!f.DemoMode) {
        std::uint8_t errorType = 0;
        // A refused or failed send still updates the local code and axis below.
        f.link.SetActivechannels(count, errorType); // failure ignored
    }
    // ActiveChannels is recomputed from the count sent rather than kept as set above.
    s.ActiveChannels = static_cast<std::uint8_t>(InvertActiveChannels(count));
    f.SetAxis(0, f.disp.XGrid);
}

} // namespace orv
