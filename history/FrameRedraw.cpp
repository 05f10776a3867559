/*
 * Rebuilds the display of one stored frame. restoreFrameConfiguration copies the frame's channel
 * flags, timebase and trigger into the live configuration, except in the continuous mode.
 * redrawFrame combines the frame with the live input into each channel's switch state, display
 * state and chart points. In the continuous mode samples are plotted unscaled as a roll screen.
 * Otherwise the frame's inversion, bipolar factor, shifts and ranges are applied, and each sample
 * is scaled around the midpoint 1280.
 */
#include "history/FrameRedraw.h"

#include "link/ScopeLink.h"
#include "link/ScopeTables.h"

#include <algorithm>

namespace orv {

namespace {

int clampStep(std::int32_t step)
{
    // Keeps a stored timebase index within 0..17 before it indexes the timebase tables.
    return std::clamp<std::int32_t>(step, 0, 17);
}

// A stored range index may be anything; the full-scale table has seven rows.
int clampRange(std::int32_t index)
{
    return std::clamp<std::int32_t>(index, 0, 6);
}

// Modes in which every point takes the inversion pair, DC offset and bipolar
// factor stored with the frame rather than the live ones.
bool usesStoredDisplay(int mode)
{
    return mode == RedrawFileOpened || mode == RedrawChannelSwitch || mode == RedrawShiftDrag ||
           mode == RedrawUserDisplay;
}

} // namespace

int framePointCount(const TScope& s)
{
    const std::int64_t size = s.BufferSize;
    // Example: BufferSize 10000 gives 2500 points in a distributor mode, or 5000 when
    // GetActiveChannels reports 2. The clamp keeps every point loop within the 20,002 stored
    // samples.
    const std::int64_t p = isDistributorMode(s.ScopeMode) ? size / 4 : size / GetActiveChannels(s.ActiveChannels);
    return static_cast<int>(std::clamp<std::int64_t>(p, 0, static_cast<std::int64_t>(kWaveSamples)));
}

int rollPointCount(std::int32_t tpsIndex)
{
    const int step = clampStep(tpsIndex);
    // Example: step 2 gives KUTimePerSampleR[2] * 3 points; out-of-range steps use the nearest end
    // of 0..17.
    return KUTimePerSampleR[static_cast<std::size_t>(step)] * (step + 1);
}

bool restoreFrameConfiguration(TScope& live, const TScope& f, int mode)
{
    // The continuous mode leaves the live configuration untouched and reports no Fast change.
    if (live.ScopeMode == CONTINUOUS)
        return false;
    for (int k = 1; k <= 4; ++k) {
        TChannel& lc = live.channel(k);
        const TChannel& fc = f.channel(k);
        lc.Invert = fc.Invert;
        // A shift drag keeps the live bipolar flag, and mode 10 keeps the live range index, so the
        // user's current change is not overwritten by the frame.
        if (mode != RedrawShiftDrag)
            lc.Bipolar = fc.Bipolar;
        lc.AC = fc.AC;
        if (mode != RedrawUserDisplay)
            lc.Index = fc.Index;
    }
    // Compared before the overwrite; true tells the caller the Fast setting must be applied again.
    const bool fastChanged = live.TPS.Fast != f.TPS.Fast;
    live.TPS.Fast = f.TPS.Fast;
    live.Trigger = f.Trigger; // includes PreTrigger
    live.TPS.TPSText = f.TPS.TPSText;
    live.BufferSize = f.BufferSize;
    live.ActiveChannels = f.ActiveChannels;
    return fastChanged;
}

FrameRedraw redrawFrame(const T_WaveForm& frame, const RedrawInput& in)
{
    FrameRedraw r;
    const TScope& fs = frame.Scope;
    const int mode = in.mode;

    // The live scope mode decides this path, not the frame's. Points use x = i and the raw sample,
    // with the count taken from the live timebase and capped at 20,002. Only channels active in
    // the frame and switched on get points.
    if (in.scopeMode == CONTINUOUS) {
        // A roll screen holds chart values; they are drawn as they were.
        r.continuous = true;
        r.points = 0;
        r.timebaseText = CUTimePerSampleR[static_cast<std::size_t>(clampStep(fs.TPS.TPSIndex))];
        const int P = std::min<int>(rollPointCount(in.tpsIndex), static_cast<int>(kWaveSamples));
        for (int k = 0; k < 4; ++k) {
            ChannelRedraw& c = r.channel[static_cast<std::size_t>(k)];
            c.switchedOn = in.switchedOn[k];
            c.display = in.display[k];
            c.rangeIndex = in.rangeIndex[k];
            if (!(fs.channel(k + 1).Active && c.switchedOn))
                continue;
            const TWaveChData& data = frame.ch(k);
            c.points.reserve(static_cast<std::size_t>(P));
            for (int i = 0; i < P; ++i)
                c.points.push_back({static_cast<double>(i), data.sample(static_cast<std::size_t>(i)), false});
        }
        return r;
    }

    r.timebaseText = CTimePerSample[static_cast<std::size_t>(clampStep(fs.TPS.TPSIndex))];
    const int p = framePointCount(fs);
    r.points = p;
    const bool distributor = isDistributorMode(fs.ScopeMode);

    // Display state restored from the frame: inversion from its flag,
    // bipolar factor and shifts except while a shift is being dragged.
    std::array<bool, 4> on = in.switchedOn;
    for (int k = 0; k < 4; ++k) {
        ChannelRedraw& c = r.channel[static_cast<std::size_t>(k)];
        const TChannel& fc = fs.channel(k + 1);
        c.display = in.display[k];
        // Inverted gives the pair 2560/+1, normal gives 0/-1, matching the channel header's
        // defaults.
        c.display.Invert1 = fc.Invert ? 2560 : 0;
        c.display.Invert2 = fc.Invert ? 1 : -1;
        // While dragging, the live bipolar factor and shifts stay so that the dragged shift is
        // drawn.
        if (mode != RedrawShiftDrag) {
            c.display.Bi = fc.Bipolar ? 1.0 : 0.5;
            c.display.shift.YShiftCalc = frame.ch(k).YShift.YShiftCalc;
            c.display.shift.YZero = frame.ch(k).YShift.YZero;
        }
        c.rangeIndex = mode == RedrawUserDisplay ? in.rangeIndex[k] : fc.Index;
    }

    // Channel switches and the DC offset from the frame's own samples.
    for (int k = 0; k < 4; ++k) {
        ChannelRedraw& c = r.channel[static_cast<std::size_t>(k)];
        const TChannel& fc = fs.channel(k + 1);
        // In mode 4 only channels the user has on are handled and none is forced on; other modes
        // switch every channel that is active in the frame on. With DC coupling the offset is the
        // minimum of the first p samples; it starts at 2560, so it never exceeds 2560 and stays
        // 2560 when p is 0.
        if (fc.Active && (mode != RedrawChannelSwitch || on[k])) {
            if (mode != RedrawChannelSwitch)
                on[k] = true;
            double mn = 2560.0;
            const TWaveChData& data = frame.ch(k);
            for (int i = 0; i < p; ++i)
                mn = std::min(mn, data.sample(static_cast<std::size_t>(i)));
            c.couplingSet = true;
            c.acCoupling = fc.AC;
            c.display.DCOffset = fc.AC ? 0.0 : mn;
        } else if (!fc.Active && mode != RedrawChannelSwitch) {
            // If the frame's channel A is inactive, its active B..D channels switch on, and A goes
            // off only when one of B..D is then on (live switches included).
            if (k == 0) {
                // Channel A goes off only when another channel stays on.
                for (int j = 1; j < 4; ++j)
                    if (fs.channel(j + 1).Active)
                        on[j] = true;
                if (on[1] || on[2] || on[3])
                    on[0] = false;
            } else {
                on[k] = false;
            }
        }
    }

    // The points of every channel that is on.
    const bool stored = usesStoredDisplay(mode);
    for (int k = 0; k < 4; ++k) {
        ChannelRedraw& c = r.channel[static_cast<std::size_t>(k)];
        c.switchedOn = on[k];
        if (!c.switchedOn)
            continue;
        const TWaveChData& data = frame.ch(k);
        const double inv1 = stored ? data.Invert1 : c.display.Invert1;
        const double inv2 = stored ? data.Invert2 : c.display.Invert2;
        const double dc = stored ? data.DCOffset : c.display.DCOffset;
        const double bi = stored ? data.Bi : c.display.Bi;
        const double fsValue = in.fullScale[static_cast<std::size_t>(clampRange(c.rangeIndex))];
        const double yZero = c.display.shift.YZero;
        const double yCalc = c.display.shift.YShiftCalc;
        c.points.reserve(static_cast<std::size_t>(p));
        for (int i = 0; i < p; ++i) {
            // Example: sample 1.0, dc 0, full scale 2, bi 1 gives m = 1920. Normal (0/-1) then
            // gives y = m - yZero - yCalc; inverted (2560/+1) gives y = 640 - yZero - yCalc.
            const double m = (data.sample(static_cast<std::size_t>(i)) - dc) / fsValue * 1280.0 / bi + 1280.0;
            const double y = inv1 - (inv2 * yZero + m + inv2 * yCalc) * inv2;
            // In distributor modes each channel fills its own quarter of 0..p, and four
            // consecutive samples share one x. Example: p 2500, channel 1, i 10 gives 625 + 2 =
            // 627.
            const int x = distributor ? k * p / 4 + i / 4 : i;
            c.points.push_back({static_cast<double>(x), y, false});
        }
    }
    return r;
}

} // namespace orv
