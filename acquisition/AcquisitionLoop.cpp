// The acquisition loop.  It runs inside the Start handler and returns only when
// acquisition ends; every instrument wait inside it processes window messages,
// so user actions arrive between its statements and are deferred to the safe
// points where the loop services the request flags.
#include "acquisition/AcquisitionLoop.h"

#include "acquisition/ScopeForm.h"
#include "link/ScopeTables.h"

#include <cmath>

namespace orv {

// Keeps only a reference to the form, so every member reads and writes the form's shared flags and
// controls, and the form must outlive this object.
AcquisitionLoop::AcquisitionLoop(ScopeForm& form) : f(form) {}

void AcquisitionLoop::ButtonStartClick()
{
    // Starting stays true from run() until finish() clears it. A click in that window starts
    // nothing itself; it only arms Timer7, whose handler starts the next run once Starting has
    // dropped.
    if (f.Starting) {
        // The previous loop is still winding down: restart once it has.
        f.StartingTimer = 0;
        f.Timer7->setEnabled(true);
        return;
    }
    f.controls.setVisible("ImageStart", false);
    f.controls.setVisible("ImageStop", true);
    // The mode tile's picture is switched only in AutomotiveMode 99; in other automotive modes the
    // tiles keep their pictures.
    if (f.Scope.MoreData.AutomotiveMode == 99) {
        if (f.Scope.ScopeMode == UNIVERSAL_SCOPE)
            f.controls.setPicture("ImageLabScope", 1);
        else if (f.Scope.ScopeMode == CONTINUOUS)
            f.controls.setPicture("ImageUninterrupted", 6);
    }
    // run() clears this flag again at its start, so it stays set only when Start or StartDemo
    // returns early without running.
    f.ButtonStartClicked = true;
    if (f.DemoMode)
        StartDemo();
    else
        Start();
    // The whole acquisition runs inside the call above, so this arrangement happens after the run
    // has ended, and only when no stored wave is open.
    if (!f.history.WaveOpened)
        f.history.ArrangeWave();
}

void AcquisitionLoop::ButtonStopClick()
{
    // The wait state is shown only while a run is active. StopMeasurement is set in every case;
    // both loops test it only at the end of a pass, so the run ends after its current pass rather
    // than at once.
    if (f.Starting) {
        f.showCylinderIndicator(false);
        f.Stopping = true;
        f.controls.setVisible("ImageStop", false);
        f.showWaitAnimation();
        f.controls.setEnabled("WaveFormPanel", true);
    }
    f.StopMeasurement = true;
}

// Polls until the previous run has finished. StartingTimer counts the ticks, so after 127 ticks
// without Starting dropping the timer switches itself off and the restart is dropped.
void AcquisitionLoop::Timer7Timer()
{
    if (!f.waitAnimationShown())
        f.showWaitAnimation();
    ++f.StartingTimer;
    f.controls.setEnabled("SensorsCombo", true);
    // Once Starting is false, the counter is reset and the timer is stopped before the new run.
    // This call then blocks until that run ends.
    if (!f.Starting) {
        f.StartingTimer = 0;
        f.Timer7->setEnabled(false);
        if (f.DemoMode)
            StartDemo();
        else
            Start();
        f.history.ArrangeWave();
    }
    if (f.StartingTimer > 126)
        f.Timer7->setEnabled(false);
    f.controls.setEnabled("ScopeModeBox", true);
    f.controls.setEnabled("SensorsCombo", true);
}

void AcquisitionLoop::Start()
{
    // The stale deferred start is cleared first so it cannot fire twice. While another instrument
    // transaction holds Critical, the start is raised as a request and serviced later instead of
    // running now.
    f.requests.clear(Request::StartCritical);
    f.Timer6->setEnabled(false);
    if (f.link.Critical) {
        f.requests.raise(Request::StartCritical);
        return;
    }
    // With no I/O handler or no TCP connection, no run starts; the scope is disconnected and
    // flagged as a disconnect error.
    if (!f.link.hasIOHandler() || !f.tcp.connected()) {
        f.DisconnectError = true;
        f.connection.DisconnectScope(true);
        return;
    }
    run(false);
}

void AcquisitionLoop::StartDemo()
{
    f.requests.clear(Request::StartDemoCritical);
    f.Timer6->setEnabled(false);
    if (f.link.Critical) {
        f.requests.raise(Request::StartDemoCritical);
        return;
    }
    run(true);
}

// Resets the display and run state, blocks in the roll or record loop until a stop flag ends it,
// then hands over to finish(), which every path reaches.
void AcquisitionLoop::run(bool demo)
{
    // 3. a stored file gives way to the live configuration
    if (f.history.WaveOpened) {
        // WaveOpened is cleared before SetScope, so the configuration saved at the last start
        // (OldScope) replaces the stored file's display.
        f.history.WaveOpened = false;
        f.timebase.SetScope(f.OldScope, 0);
        f.FormResize();
    }
    // 4.
    if (demo) {
        f.controls.setVisible("PanelScopeMode", false);
    } else if (f.controls.visible("PanelScopeMode") && !f.PanelScopeModeStarting) {
        f.controls.setVisible("PanelScopeMode", false);
    }
    const ControlState* panel = f.controls.find("PanelChanelMode");
    if (panel && panel->visible && !f.PanelChanelModeStarting) {
        f.controls.setVisible("PanelChanelMode", false);
        f.FormResize();
    }
    // Each run starts unzoomed.
    f.ZoomCountValue = 1;
    // 5.
    f.AutomotiveIndex = f.Scope.MoreData.AutomotiveComboIndex;
    if (f.Scope.MoreData.AutomotiveMode == 99)
        f.controls.setVisible("PanelScopeMode", false);
    f.controls.setEnabled("WaveFormPanel", false);
    f.controls.setVisible("PanelZoomMove", false);
    f.history.WaveStart = false;
    f.history.WaveFormPanelClick();
    // 6.
    f.controls.windowCaption = f.Scope.ScopeType.bytes() + "  SN:" + (demo ? std::string("DEMO MODE") : f.Scope.SerialNo.bytes());
    f.channelOptions.SetBiInvZBL();
    // 7.
    f.ZoomAllow = false;
    f.history.beginRun();
    frameCounter_ = 0;
    f.TPSFlag = false;
    f.TPSFlagDB = false;
    {
        ControlState& p = f.controls["WaveFormPanel"];
        p.bevel = Bevel::None;
        p.hasColor = false;
    }
    if (!f.waitAnimationShown())
        f.showWaitAnimation();
    f.Timer7->setEnabled(false);
    // From here until finish(), Starting makes ButtonStartClick defer through Timer7, makes
    // ButtonStopClick show the stop wait state, and makes acTextClick defer synchronisation.
    f.Starting = true;
    f.StartingTimer = 0;
    f.StopMeasurement = false;
    f.ZoomMaximum = 0;
    f.ButtonStartClicked = false;
    // The configuration at start is kept so a later run can restore it after a stored file was
    // opened.
    f.OldScope = f.Scope;
    if (demo)
        f.timebase.TPSChange();
    f.SetAxis(0, f.disp.XGrid);
    // 8.
    f.showCylinderIndicator(f.Scope.ScopeMode == DISTRIBUTOR_CONVENTIONAL);
    // 9.
    if (f.Scope.ScopeMode == CONTINUOUS)
        rollLoop(demo);
    else
        recordLoop(demo);
    // 10.
    finish(demo);
}

void AcquisitionLoop::finish(bool demo)
{
    if (demo) {
        f.Starting = false;
        f.Stopping = false;
    }
    // On a global stop the scope is disconnected. GlobalStop is lowered only for the
    // DisconnectScope call and raised again, so it is still set when finish returns.
    if (f.link.GlobalStop) {
        ButtonStopClick();
        // A disconnect error is flagged in demo, or in a live run that no close query started. In
        // a live run the close-query flag is consumed here.
        if (demo || !f.CloseQueryStart)
            f.DisconnectError = true;
        if (!demo)
            f.CloseQueryStart = false;
        f.link.GlobalStop = false;
        f.connection.DisconnectScope(true);
        f.link.GlobalStop = true;
        f.history.WaveFormPanelClick();
        f.Starting = false;
        f.Stopping = false;
        return;
    }
    f.Starting = false;
    f.Stopping = false;
    if (f.controls.enabled("ScopeModeBox") && !f.waitAnimationShown()) {
        f.controls.setVisible("ImageStart", true);
        f.controls.setVisible("ImageStop", false);
    }
    // The zoom panel appears only when no restart is pending on Timer7. A live run additionally
    // needs no global stop and no program exit. The zoom range then spans the bottom axis maximum.
    const bool showZoom = demo ? (f.DemoMode && !f.Timer7->enabled())
                               : !(f.Timer7->enabled() || f.link.GlobalStop || f.ExitFromProgramm);
    if (showZoom) {
        f.controls.setVisible("PanelZoomMove", true);
        f.ZoomMaximum = f.chart.axes[AxisBottom].maximum;
        f.ZoomAllow = true;
    }
    f.history.becomeBrowsable();
    // Only a live run turns the keep-alive timer back on; Start and StartDemo switched it off.
    if (!demo)
        f.Timer6->setEnabled(true);
}

void AcquisitionLoop::recordLoop(bool demo)
{
    // 1.
    f.controls.setEnabled("TriggerBox", true);
    frameCounter_ = 0;
    for (int k = 1; k <= 4; ++k) {
        const TChannel& ch = f.Scope.channel(k);
        ChannelDisplay& d = f.disp.ch[static_cast<std::size_t>(k - 1)];
        // Invert2 is 1 when inverted and -1 otherwise, so v is the channel range times the probe
        // factor, negated when inverted; for example, range 5 with factor 1 gives 5 normally and
        // -5 inverted.
        const double v = -d.Invert2 * f.rangeOf(k) * ch.ChannelType.Factor;
        std::tie(d.prec, d.digit) = GetDigits(v);
    }
    if (f.buffers.measureRunStart)
        f.buffers.measureRunStart();
    // 2.
    do {
        // Only a drawn record reaches the history, and never after a global stop. The stop flags
        // are tested only after the requests are serviced, so a stop always completes the current
        // pass.
        const bool drawn = demo ? f.buffers.GetOneBufferDemo() : f.buffers.GetOneBuffer();
        if (!f.link.GlobalStop && drawn)
            handToHistory();
        afterFirstRecord();
        serviceRecordLoop(demo);
    } while (!f.StopMeasurement && !f.link.GlobalStop);
}

// Does its work only on the first pass, while the wait animation is still shown; every later call
// returns at once.
void AcquisitionLoop::afterFirstRecord()
{
    if (!f.waitAnimationShown())
        return;
    f.hideWaitAnimation();
    f.controls.setVisible("ImageStart", false);
    f.controls.setVisible("ImageStop", true);
    f.controls.setEnabled("ScopeModeBox", true);
    f.controls.setEnabled("SensorsCombo", true);
}

// Each drawn record takes the next slot from 0 to 998. The call that finds 999 wraps to slot 0.
// While a stored wave is open nothing is appended and the counter does not advance.
void AcquisitionLoop::handToHistory()
{
    // The ring keeps 999 frames: the counter wraps, and from then on the panel
    // stays at 998.
    if (frameCounter_ == 999) {
        frameCounter_ = 0;
        f.history.setLastSavedWaveFrame(998);
    }
    if (f.history.LastSavedWaveFrame() < 998)
        f.history.showCounter(frameCounter_);
    if (f.history.WaveOpened)
        return;
    f.history.append(frameCounter_);
    ++frameCounter_;
}

void AcquisitionLoop::serviceRecordLoop(bool demo)
{
    // Requests raised during the pass are serviced between two records. In demo the TPS change,
    // open and save requests are consumed without effect; live, an open request ends the loop
    // through StopMeasurement.
    f.requests.service(Servicer::RecordLoop, [this, demo](Request r) {
        switch (r) {
        case Request::TPSChangeCritical:
            if (!demo) {
                f.showWaitAnimation();
                f.clearTraces();
            }
            break;
        case Request::OpenCritical:
            if (!demo)
                f.StopMeasurement = true;
            break;
        case Request::SaveCritical:
            if (!demo)
                f.history.ArrangeWave();
            break;
        default: break;
        }
        return true;
    });
    // A TPSFlagDB change restarts frame numbering, and the shown counters, from zero.
    if (f.TPSFlagDB) {
        f.TPSFlagDB = false;
        frameCounter_ = 0;
        f.history.setCurrentWaveFrame(0);
        f.history.setLastSavedWaveFrame(0);
        f.history.showCounter(0);
    }
}

// Services the same three requests as the live record loop, but without showing the wait animation
// on a TPS change.
void AcquisitionLoop::serviceIdle()
{
    f.requests.service(Servicer::Idle, [this](Request r) {
        switch (r) {
        case Request::TPSChangeCritical: f.clearTraces(); break;
        case Request::OpenCritical: f.StopMeasurement = true; break;
        case Request::SaveCritical: f.history.ArrangeWave(); break;
        default: break;
        }
        return true;
    });
}

// With CurrentValue 0 the redraw condition i >= screen - 0 fails for every point, so the next pass
// draws only its newest point. rollPosition_ restarts the count toward a full screen.
void AcquisitionLoop::resetRollScreen()
{
    f.CurrentValue = 0;
    rollPosition_ = 0;
    frameCounter_ = 0;
    f.history.showCounter(0);
}

void AcquisitionLoop::serviceRollLoop()
{
    // Requests are serviced one at a time in the roll loop's order. A TPS change that set TPSFlag
    // also empties the screen. Window messages are processed last, after the flags have been
    // handled.
    for (Request r : serviceOrder(Servicer::RollLoop)) {
        f.requests.serviceOne(r);
        if (r == Request::TPSChangeCritical && f.TPSFlag) {
            f.TPSFlag = false;
            resetRollScreen();
        }
    }
    if (f.ChDivFlag) {
        f.ChDivFlag = false;
        resetRollScreen();
    }
    f.loop.processMessages();
}

void AcquisitionLoop::rollLoop(bool demo)
{
    // 1.
    f.controls.setEnabled("TriggerBox", false);
    // The step is clamped to 0..17 before it indexes the tables. The points per screen are the
    // table entry times (step + 1), at most 5400; for example, an entry of 300 at step 2 gives
    // 900.
    const int step = std::clamp(f.Scope.TPS.TPSIndex, 0, 17);
    const int P = std::min(5400, KUTimePerSampleR[static_cast<std::size_t>(step)] * (step + 1));
    // 5401 entries let indexes 1..5400 hold a full screen. The shift and the redraw use only
    // indexes 1..screen, so index 0 stays unused.
    for (auto& a : roll_)
        a.assign(5401, 0.0);
    f.link.Critical = true;
    f.CurrentValue = 0;
    rollPosition_ = 0;
    f.Meas1Max = P;
    f.chart.axes[AxisBottom].maximum = P;
    f.SetAxis(P, f.disp.XGrid);
    // The demo input walks from -90 up to 90 and back: the direction flips once the value passes
    // 89 or -89.
    int demoStep = -90;
    int demoDir = 1;

    // 2.
    do {
        // The screen width is reread every pass and capped at 5400 so it never exceeds the roll
        // arrays.
        const int screen = std::min(f.Meas1Max, 5400);
        f.link.Critical = true;
        std::array<double, 4> v{};
        bool ok = true;
        std::uint8_t error = 0;
        if (demo) {
            // An instrument delivers the roll points at the step's own pace.
            const double perSecond = UTimePerSampleR[static_cast<std::size_t>(step)];
            // perSecond is floored at 1, so the delay is at most 1000 ms; for example, 50 points
            // per second gives 20 ms.
            const auto period = static_cast<std::uint64_t>(1000.0 / std::max(perSecond, 1.0));
            msdelay(f.loop, static_cast<int>(period));
            v = RunOneMeasurementDemo(demoStep);
            demoStep += demoDir;
            if (demoStep > 89 || demoStep < -89)
                demoDir = -demoDir;
        } else {
            ok = f.link.RunOneMeasurement(v[0], v[1], v[2], v[3], error);
        }
        // A failed transaction sets both stop flags, so the loop ends after this pass. An error
        // code instead disconnects and returns at once; run() still calls finish() afterwards.
        if (!ok) {
            f.StopMeasurement = true;
            f.link.GlobalStop = true;
        }
        if (error != 0) {
            f.StopMeasurement = true;
            f.link.Critical = false;
            ButtonStopClick();
            f.DisconnectError = true;
            f.connection.DisconnectScope(true);
            f.link.GlobalStop = true;
            f.Starting = false;
            f.Stopping = false;
            return;
        }
        // 2.2 shift the screen left and append the new values
        if (f.CurrentValue < screen)
            ++f.CurrentValue;
        for (std::size_t c = 0; c < 4; ++c) {
            auto& a = roll_[c];
            // The arrays scroll left by one and the new value takes the last slot; for example,
            // with screen 3, a[1] takes a[2], a[2] takes a[3], and a[3] takes v.
            for (int i = 1; i < screen; ++i)
                a[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i + 1)];
            a[static_cast<std::size_t>(screen)] = v[c];
        }
        // 2.3 a complete screen goes to the history
        ++rollPosition_;
        // After screen new points, the chart's series are copied to staging. These are the points
        // drawn in the previous pass; a shorter series leaves the remaining slots at zero.
        if (rollPosition_ >= screen) {
            rollPosition_ = 0;
            for (int k = 1; k <= 4; ++k) {
                std::vector<double>& dst = f.history.stagingSamples(k);
                const auto& pts = f.chart.series[static_cast<std::size_t>(k - 1)].points;
                dst.assign(static_cast<std::size_t>(screen), 0.0);
                for (std::size_t i = 0; i < dst.size() && i < pts.size(); ++i)
                    dst[i] = pts[i].y;
            }
            if (!f.link.GlobalStop)
                handToHistory();
        }
        // 2.4
        f.clearTraces();
        afterFirstRecord();
        // 2.5 redraw
        for (int k = 1; k <= 4; ++k) {
            ChartSeries& s = f.chart.series[static_cast<std::size_t>(k - 1)];
            const bool on = f.chChecked(k);
            for (int i = 0; i < screen; ++i) {
                const double value = roll_[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i + 1)];
                const double y = f.chartY(k, value);
                // Only the newest CurrentValue points of a checked channel are drawn. For example,
                // with screen 500 and CurrentValue 10, points 490..499 are shown, and the rest are
                // null points that keep their x positions.
                if (on && i >= screen - f.CurrentValue)
                    s.add(i, y);
                else
                    s.addNull(i, y);
            }
        }
        f.chart.changed();
        // 2.6
        f.link.Critical = false;
        serviceRollLoop();
    } while (!f.StopMeasurement);
    // 3.
    if (f.Scope.ScopeMode == CONTINUOUS && f.waitAnimationShown())
        afterFirstRecord();
    f.link.Critical = false;
    if (demo) {
        f.controls.setEnabled("ImageUninterrupted", false);
        f.controls.setEnabled("ImageUninterrupted", true);
    }
}

} // namespace orv
