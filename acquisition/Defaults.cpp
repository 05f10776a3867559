// Known states of the scope: the lab-scope defaults, the start-up state and
// the adoption of a freshly connected instrument's configuration.
#include "acquisition/Defaults.h"

#include "acquisition/ScopeForm.h"
#include "display/NumberFormat.h"
#include "link/AnsiText.h"
#include "link/ScopeTables.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace orv {

namespace {
// Maps channel number 1 to 4 onto a letter used in control names. For example, 3 gives "C", which
// builds "ChCTypeText".
std::string letter(int k) { return std::string(1, char('A' + k - 1)); }
} // namespace

void Defaults::showThresholdOfChannelA(double level)
{
    const TChannelType& probe = f.Scope.ChannelA.ChannelType;
    const double range = f.rangeOf(1);
    // level/1.5 is scaled by channel A's range, then the probe offset is removed, the probe factor
    // applied and the DC offset subtracted. For example, level 0.3 with range 20, offset 0, factor
    // 1 and DC offset 0 gives 0.3/1.5×20 = 4.0.
    const double shown = (level / 1.5 * range - probe.Offset) * probe.Factor - f.disp.ch[0].DCOffset;
    f.controls.setCaption("ThresholdText", formatFixed(shown, 6, 2) + fromAnsi(probe.Dimension.bytes()));
}

void Defaults::SetDefaultLabScope()
{
    // Puts the lab-scope state in place: grid 10×10, all probes 1:1 in V, channel A only, fast
    // timebase step 7, rising trigger at 0.3 with auto off, and the threshold buttons in their
    // idle pictures.
    f.ChMinOffcet = {1, 1, 1, 1};
    f.disp.XGrid = 10;
    f.disp.YGrid = 10.0;
    for (auto& d : f.disp.ch) {
        d.Invert1 = 0;
        d.Invert2 = -1;
        d.Bi = 1.0;
    }
    f.CurrentAutomotiveMode = 0; // AutomSensors
    f.Scope.ActiveChannels = 0;
    for (int k = 1; k <= 4; ++k) {
        TChannelType& p = f.Scope.channel(k).ChannelType;
        p.ProbeType = 0;
        p.ProbeIndex = 0;
        p.Factor = 1.0;
        p.Offset = 0.0;
        p.ProbeCaption.setBytes("1:1");
        p.Dimension.setBytes("V");
    }
    for (int k = 1; k <= 4; ++k) {
        f.controls.setCaption("Ch" + letter(k) + "TypeText", "1:1");
        f.controls.setCaption("ChD" + std::to_string(k) + "Text", "\u00b120.0V");
        f.controls.setCaption("Ch" + letter(k) + "ACText", "DC");
        ControlState& bi = f.controls["Ch" + letter(k) + "BiText"];
        bi.hasFontColor = true;
        bi.fontColor = 0x000000;
    }
    for (int k = 1; k <= 4; ++k) {
        TChannel& ch = f.Scope.channel(k);
        ch.AC = true;
        f.channelOptions.invertOff(k);
        ch.Bipolar = true;
    }
    bool retrigger = false;
    f.timebase.SetChCheck(1, true, retrigger);
    for (int k = 2; k <= 4; ++k)
        f.timebase.SetChCheck(k, false, retrigger);

    f.Scope.TPS.Fast = true;
    f.controls.setPicture("ImageFast", 1);
    f.controls.setPicture("ImageSlow", 3);
    f.Scope.TPS.TPSIndex = 7;
    // The sample interval comes from the table entry for step 7, multiplied by DoubleBuffer so
    // that it follows the doubling setting.
    f.Scope.TPS.TimePerSample = CTimePerSampleR[7] * f.Scope.TPS.DoubleBuffer;

    f.Scope.Trigger.Slope = 1;
    f.Scope.Trigger.PreTrigger = 0;
    // A pre-trigger of 0 is sent first. The value kept afterwards is 10% of the bottom axis
    // maximum, for example 1000 → 100, and only the handle is moved to it.
    f.trigger.SendPreTriger();
    f.Scope.Trigger.PreTrigger = static_cast<std::int32_t>(std::lround(f.chart.axes[AxisBottom].maximum * 0.1));
    f.trigger.movePreTriggerHandle();
    f.TrigRFPM = 1;
    f.AutoTrigger = false;
    f.Scope.Trigger.Level = 0.3;
    f.trigger.SetImageSlope();

    showThresholdOfChannelA(0.3);

    f.trigger.SendSynchronisation(0);
    f.trigger.SetImageABCD();
    f.ChannelKey = 1;
    for (int k = 1; k <= 4; ++k)
        f.controls.setPicture("Image" + letter(k) + "Key", k == 1 ? 1 : 0);
    f.controls.setCaption("ScopeModeBox", f.texts.lblScopeMode);
    f.Form1ModeCaption.clear();
    f.ThresholdAuto = false;
    f.controls.setPicture("ImageThresholdAuto", 34);
    f.controls.setPicture("ImageThresholdMinus", 28);
    f.controls.setPicture("ImageThresholdPlus", 30);
    f.controls.setCursor("ImageThresholdMinus", Cursor::Hand);
    f.controls.setCursor("ImageThresholdPlus", Cursor::Hand);
    for (const char* slope : {"ImageUpUp", "ImageUpDown", "ImageDownUp", "ImageDownDown"})
        f.controls.setVisible(slope, true);
}

void Defaults::SetDefaultLabScope_2()
{
    // Starts from the lab-scope defaults. Each channel then takes the last entry of its range
    // list, and its Index points at that entry. An empty list leaves the channel's text and Index
    // unchanged.
    SetDefaultLabScope();
    for (int k = 1; k <= 4; ++k) {
        const auto& list = f.ChD[static_cast<std::size_t>(k - 1)];
        TChannel& ch = f.Scope.channel(k);
        if (!list.empty()) {
            ch.ValueText.setBytes(toAnsi(list.back()));
            ch.Index = static_cast<std::int32_t>(list.size() - 1);
        }
        f.timebase.SetChDText(k);
    }
    for (int k = 1; k <= 4; ++k)
        f.channelOptions.bipolarOn(k);
    // The dividers go out once, after all four channels are set to bipolar.
    f.timebase.SetChDiv();
}

void Defaults::SetDefaultValues()
{
    // Resets the connection, zoom, automotive and threshold state, including ScopeConnected=false,
    // so callers that connect must set ScopeConnected afterwards.
    f.ChannelChange = false;
    f.ChannelKey = 1;
    f.ZoomAllow = false;
    f.ZoomCountValue = 1;
    f.ZoomMaximum = 0;
    f.StartZoomX = 0;
    f.oldPopMenu = 6;
    f.ScopeConnected = false;
    f.history.WaveStart = false;
    f.link.GlobalStop = false;
    f.Starting = false;
    f.Stopping = false;
    f.link.Critical = false;
    f.SetChDCritical = false;
    f.ConnectTimer = 0;
    f.ConnectCount = 0;
    f.AutomotiveMode = false;
    f.ButtonStartClicked = false;
    f.AutomotiveButtonDown = false;
    f.ChMinOffcet = {1, 1, 1, 1};
    f.ThresholdAuto = false;
    f.controls.setPicture("ImageThresholdAuto", 34);
    f.controls.setPicture("ImageThresholdMinus", 28);
    f.controls.setPicture("ImageThresholdPlus", 30);
    SetDefaultLabScope();
    f.ClearChartValues();
    f.AutomotiveIndex = -1;
    // SetDefaultLabScope already sent a pre-trigger of 0. Here the 10% value is placed on the
    // handle first and then sent.
    f.Scope.Trigger.PreTrigger = static_cast<std::int32_t>(std::lround(f.chart.axes[AxisBottom].maximum * 0.1));
    f.trigger.movePreTriggerHandle();
    f.trigger.SendPreTriger();
    f.disp.XGrid = 10;
    f.disp.YGrid = 10.0;
    const char* nav[] = {"ImageFirst", "ImagePrev", "ImageNext", "ImageLast"};
    const int inactive[] = {2, 5, 8, 11};
    for (int i = 0; i < 4; ++i) {
        // The four history navigation pictures get their inactive pictures (2, 5, 8, 11) and the
        // default cursor.
        f.controls.setPicture(nav[i], inactive[i]);
        f.controls.setCursor(nav[i], Cursor::Default);
    }
}

bool Defaults::SetDefault()
{
    // 1. the instrument's configuration (or the demo identity)
    TScope config = f.Scope;
    TScopeHardware hardware;
    bool ok;
    if (f.DemoMode) {
        hardware = TScopeHardware{5, 132, 2, 0, 9, 9, 9};
        ok = f.buffers.SetupScopeDemo(true, hardware, config);
        hardware = TScopeHardware{5, 132, 2, 0, 9, 9, 9};
    } else {
        ok = f.link.SetupScope(true, f.Scope.TPS.Fast, config, hardware);
    }
    if (!ok)
        return false;
    // The hardware identity is stored before the range lists are built, because SetChDivParam and
    // the table choice below depend on it.
    f.link.ScopeHardware = hardware;

    // 2. identity, range and timebase lists
    f.Scope.ScopeHardware = hardware;
    f.timebase.SetChDivParam(f.Scope);
    f.TPStr.assign(CTimePerSample.begin(), CTimePerSample.end());

    // 3. caption
    const std::string model = modelName(hardware.Device);
    const std::string caption = "Orvento 3   " + model;
    f.MyScopeType = model;
    f.Scope.ScopeType.setBytes(toAnsi(caption));
    f.controls.windowCaption = caption;
    msdelay(f.loop, 50);

    // 4. serial number
    std::string serial;
    if (f.DemoMode) {
        serial = "DEMO MODE";
        f.controls.windowCaption = caption + "  SN:" + serial;
    } else {
        std::uint8_t error = 0;
        f.link.GetSerialNumber(error, serial);
        // The serial is added to the caption only when it was read without error and no stop was
        // raised. It is stored whether or not it was read, and may then be empty.
        if (error == 0 && !f.link.GlobalStop)
            f.controls.windowCaption = caption + "  SN:" + fromAnsi(serial);
    }
    f.Scope.SerialNo.setBytes(serial);
    f.MyScopeNum = fromAnsi(serial);
    f.MyScopeMajor = std::to_string(hardware.Major);
    f.MyScopeMinor = std::to_string(hardware.Minor);

    // 5. channel A only; clear the traces and the running extremes
    bool retrigger = false;
    f.timebase.SetChCheck(1, true, retrigger);
    for (int k = 2; k <= 4; ++k)
        f.timebase.SetChCheck(k, false, retrigger);
    for (int s = 0; s <= 6; ++s)
        f.chart.series[static_cast<std::size_t>(s)].clear();
    if (f.buffers.measureRunStart)
        f.buffers.measureRunStart();

    // 6. mode, channel count, ranges
    f.Scope.ScopeMode = config.ScopeMode;
    // Stored as one less than the count in config. For example, 4 reported channels give
    // ActiveChannels 3.
    f.Scope.ActiveChannels = static_cast<std::uint8_t>(config.ActiveChannels - 1);
    for (int k = 1; k <= 4; ++k) {
        TChannel& ch = f.Scope.channel(k);
        const auto& list = f.ChD[static_cast<std::size_t>(k - 1)];
        const int index = config.channel(k).Index;
        ch.Index = index;
        // An index outside the range list still sets Index but leaves the text unchanged.
        if (index >= 0 && index < static_cast<int>(list.size()))
            ch.ValueText.setBytes(toAnsi(list[static_cast<std::size_t>(index)]));
        f.timebase.SetChDText(k);
    }
    f.timebase.SetTimeDB(false);
    // DoubleBuffer is reset to 1 before the timebase lookup, so the TimePerSample computed below
    // is not doubled.
    f.Scope.TPS.DoubleBuffer = 1;

    // 7. the timebase step whose sample interval the instrument reported (last match)
    const bool seven = isSevenRange(hardware.Device);
    // The interval table depends on whether the device is a seven-range model and on the current
    // Fast flag. Fast is forced to true only after the lookup.
    const StepTable& intervals = seven ? (f.Scope.TPS.Fast ? ATimePerSampleZefa1 : ATimePerSampleZefaSlow1)
                                       : (f.Scope.TPS.Fast ? ATimePerSample1 : ATimePerSampleSlow1);
    int q = -1;
    // All 18 entries are scanned and the last equal one wins. For example, if entries 4 and 5 both
    // match, q is 5. With no match, q stays -1 and the timebase fields keep their values.
    for (int i = 0; i < 18; ++i)
        if (intervals[static_cast<std::size_t>(i)] == config.TPS.TimePerSample)
            q = i;
    if (q >= 0) {
        const std::size_t s = static_cast<std::size_t>(q);
        f.controls.setCaption("TPSText", f.Scope.ScopeMode == CONTINUOUS ? CUTimePerSampleR[s] : CTimePerSample[s]);
        f.Scope.TPS.TPSText.setBytes(toAnsi(CTimePerSample[s]));
        f.Scope.TPS.TPSIndex = q;
        f.Scope.TPS.TimePerSample = CTimePerSampleR[s] * f.Scope.TPS.DoubleBuffer;
    }
    f.Scope.TPS.Fast = true;

    // 8. trigger
    const int source = std::clamp<int>(config.Trigger.Channel, 1, 4);
    f.Scope.Trigger.Channel = static_cast<std::uint8_t>(source);
    for (int k = 1; k <= 4; ++k)
        f.Synch[static_cast<std::size_t>(k - 1)] = k == source;
    f.trigger.SetImageABCD();
    f.Scope.Trigger.Mode = 1;
    f.AutoTrigger = false;
    f.controls.setPicture("ImageAuto", 1);
    f.controls.setPicture("ImageSingle", 0);
    f.controls.setPicture("ImageNone", 0);
    f.Scope.Trigger.Slope = config.Trigger.Slope;
    // Slope 0 shows trigger mode None. Slope 2 selects TrigRFPM 2, and any other non-zero slope
    // selects 1.
    if (config.Trigger.Slope == 0) {
        f.controls.setPicture("ImageNone", 1);
        f.controls.setPicture("ImageAuto", 0);
    } else {
        f.TrigRFPM = config.Trigger.Slope == 2 ? 2 : 1;
        f.trigger.SetImageSlope();
    }
    showThresholdOfChannelA(config.Trigger.Level);
    f.Scope.Trigger.Level = config.Trigger.Level;
    f.trigger.SendSynchronisation(0);
    msdelay(f.loop, 100);

    // 9. pre-trigger, record size, then the settings go out again
    f.Scope.Trigger.PreTrigger = (config.BufferSize - 1) * 10 / 100;
    f.trigger.movePreTriggerHandle();
    f.Scope.BufferSize = config.BufferSize;
    f.Scope.Trigger.TimeLimit = config.Trigger.TimeLimit;
    f.Scope.Trigger.Mode = 1;
    // The settings are sent again in this order: timebase, then dividers, active channels and
    // pre-trigger, with a 100 ms pause after the timebase.
    f.timebase.TPSChange();
    msdelay(f.loop, 100);
    f.timebase.SetChDiv();
    f.timebase.SetActive();
    f.trigger.SendPreTriger();

    // 10.
    for (int k = 1; k <= 4; ++k)
        f.controls.setEnabled("Ch" + letter(k) + "Box", true);
    f.controls.setEnabled("ImageACheck", true);
    f.controls.setEnabled("ImageAKey", true);
    f.Scope.MoreData.AutomotiveMode = 99;
    f.Scope.MoreData.AutomotiveComboIndex = -1;
    // OldScope holds the state just adopted, as a snapshot to compare later changes against.
    f.OldScope = f.Scope;
    return true;
}

} // namespace orv
