// The window's side of the frame history.
#include "acquisition/HistoryView.h"

#include "acquisition/ScopeForm.h"
#include "history/FrameHistory.h"
#include "history/FrameRedraw.h"
#include "history/WaveNavigator.h"
#include "history/WaveformFile.h"
#include "link/AnsiText.h"
#include "link/ScopeTables.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>

namespace orv {

namespace fs = std::filesystem;

namespace {
constexpr const char* kNav[] = {"ImageFirst", "ImagePrev", "ImageNext", "ImageLast"};
constexpr const char* kCategoryButtons[] = {"ButtonSensors",   "ButtonInjectors",  "ButtonIgnition",
                                            "ButtonDiesel",    "ButtonElectrical", "ButtonCAN"};
constexpr const char* kPanelHint = "Clear Waveform";

// Toolbar pictures of the 49-pixel image list.
constexpr int kOpenNormal = 6, kOpenHover = 7, kOpenPressed = 27;
constexpr int kSaveNormal = 8, kSaveHover = 9, kSavePressed = 28;

int navButton(std::string_view name)
{
    for (int b = 0; b < 4; ++b)
        if (name == kNav[b])
            return b;
    return -1;
}
} // namespace

struct HistoryView::Impl {
    FrameHistory ring;
    WaveNavigator nav;
    // The panel's hint while it is hidden (the language sets it; it shows only
    // while the history can be browsed).
    std::string panelHint = kPanelHint;
    // An open was asked for while acquisition ran and had to wait for the
    // record in flight: the loop stops for it, so a cancelled open restarts it.
    bool openDeferredWhileRunning = false;
};

HistoryView::HistoryView(ScopeForm& form) : f(form), impl_(new Impl) {}
HistoryView::~HistoryView() { delete impl_; }

FrameHistory& HistoryView::ring() { return impl_->ring; }
const WaveNavigator& HistoryView::navigator() const { return impl_->nav; }

std::vector<double>& HistoryView::stagingSamples(int k) { return impl_->ring.WaveFormData.ch(k - 1).ChData; }

int HistoryView::CurrentWaveFrame() const { return impl_->ring.CurrentWaveFrame; }
int HistoryView::LastSavedWaveFrame() const { return impl_->ring.LastSavedWaveFrame; }
void HistoryView::setLastSavedWaveFrame(int v) { impl_->ring.LastSavedWaveFrame = v; }
void HistoryView::setCurrentWaveFrame(int v) { impl_->ring.CurrentWaveFrame = v; }

void HistoryView::beginRun() { impl_->ring.resetRun(); }

// ---- the counter panel and the navigation pictures --------------------------

void HistoryView::showCounter(int value)
{
    impl_->nav.showCounter(value);
    f.controls.setCaption("WaveFormPanel", std::to_string(value));
}

int HistoryView::selectedIndex() const { return impl_->nav.index; }

void HistoryView::renderNavigation()
{
    for (int b = 0; b < 4; ++b) {
        const NavButtonState& s = impl_->nav.buttons[static_cast<std::size_t>(b)];
        f.controls.setPicture(kNav[b], s.picture);
        f.controls.setCursor(kNav[b], s.handCursor ? Cursor::Hand : Cursor::Default);
    }
    f.controls.setCaption("WaveFormPanel", std::to_string(impl_->nav.index));
}

void HistoryView::renderPanel(bool browsing)
{
    ControlState& p = f.controls["WaveFormPanel"];
    if (browsing) {
        p.enabled = true;
        p.hasColor = true;
        p.color = kWaveFormPanelBrowseColor;
        p.bevel = Bevel::Lowered;
        p.cursor = Cursor::Hand;
        p.hint = impl_->panelHint;
    } else {
        p.hasColor = false;
        p.bevel = Bevel::None;
        p.cursor = Cursor::Default;
        if (!p.hint.empty())
            impl_->panelHint = p.hint;
        p.hint.clear();
    }
    f.controls.touch();
}

// ---- appending -----------------------------------------------------------------

void HistoryView::append(int frameCounter)
{
    // The loop owns the counter (it restarts it for the double-buffer and roll
    // resets); the ring stores the staging frame into that slot.
    FrameHistory& r = impl_->ring;
    r.FrameCounter = frameCounter;
    r.append(f.Scope, f.disp.ch, WaveOpened);
}

void HistoryView::ArrangeWave() { impl_->ring.ArrangeWave(); }

// ---- entering and leaving the stored-frame view ---------------------------------

void HistoryView::becomeBrowsable()
{
    WaveNavigator& nav = impl_->nav;
    nav.WaveStart = WaveStart;
    // A stop is temporary only while the restart timer is to start the loop
    // again; TemporaryStop alone stays set after that restart, and a later
    // stop by the user must still make the history browsable.
    const bool temporary = f.TemporaryStop && f.Timer7->enabled();
    if (!nav.becomeBrowsable(temporary))
        return;
    WaveStart = nav.WaveStart;
    renderNavigation();
    renderPanel(true);
}

void HistoryView::leaveZoom()
{
    if (f.ZoomCountValue > 1) {
        while (f.chart.undoZoom()) {
        }
        f.ZoomCountValue = 1;
    }
}

void HistoryView::WaveFormPanelClick()
{
    // 1. leave zoom; hide the zoom rectangle
    leaveZoom();
    f.chart.series[SeriesZoomArea].active = false;
    // 2. back to the live configuration
    if (WaveStart && f.ScopeConnected) {
        f.Scope = f.OldScope;
        f.controls.windowCaption = text(f.Scope.ScopeType) + "  SN:" + text(f.Scope.SerialNo);
        f.controls.touch();
        if (!WaveOpened)
            f.timebase.SetScope(f.Scope, 0);
        f.timebase.SetChDivParam(f.Scope);
    }
    // 3. the caption of an active automotive test
    const TMoreData& more = f.Scope.MoreData;
    if (more.AutomotiveMode != 99 && more.AutomotiveComboIndex != -1 && !f.Form1ModeCaption.empty())
        f.controls.setCaption("ScopeModeBox", f.texts.lblScopeMode + ": " + f.Form1ModeCaption + "-" +
                                                  text(f.Scope.ChannelA.ChannelType.Name));
    // 4.
    WaveStart = false;
    f.controls.setVisible("PanelZoomMove", false);
    f.clearTraces();
    impl_->nav.clear();
    renderNavigation();
    renderPanel(false);
    // 5.
    f.Scope.ActiveChannels = 0;
    if (f.chChecked(2))
        f.Scope.ActiveChannels = 1;
    if (f.chChecked(3) || f.chChecked(4))
        f.Scope.ActiveChannels = 2;
    if (f.ScopeConnected)
        f.timebase.SetActive();
}

// ---- redrawing a stored frame ----------------------------------------------------

void HistoryView::PrepareAndDrawWaveForm(int mode)
{
    if (!WaveStart)
        return;
    if (mode == RedrawFileOpened) {
        // A copy: applying the configuration processes messages.
        const TScope config = impl_->ring.frame(selectedIndex()).Scope;
        f.controls.windowCaption = text(config.ScopeType) + "   / Waveform / " + WaveFormFileName;
        f.controls.touch();
        f.timebase.SetScope(config, 0);
    }
    WaveFormDrawFrame(mode);
}

void HistoryView::WaveFormDrawFrame(int mode)
{
    if (!WaveStart || f.Starting)
        return;

    // Everything the redraw needs is taken from the frame before the window
    // changes: the steps below send settings and process messages, and an
    // action run meanwhile may change the ring.
    const T_WaveForm& frame = impl_->ring.frame(selectedIndex());
    RedrawInput in;
    in.mode = mode;
    in.scopeMode = f.Scope.ScopeMode;
    in.tpsIndex = f.Scope.TPS.TPSIndex;
    in.fullScale = f.link.AChannelDividersAll;
    in.switchedOn = f.disp.checked;
    in.display = f.disp.ch;
    for (int k = 1; k <= 4; ++k)
        in.rangeIndex[static_cast<std::size_t>(k - 1)] = f.Scope.channel(k).Index;
    FrameRedraw res = redrawFrame(frame, in);
    const TScope stored = frame.Scope;

    // 1.
    leaveZoom();
    f.clearTraces();

    auto drawPoints = [&] {
        for (std::size_t c = 0; c < 4; ++c) {
            ChartSeries& s = f.chart.series[SeriesA + c];
            s.points = std::move(res.channel[c].points);
            s.touch();
        }
    };

    // 2. a roll screen of the continuous mode is drawn as it was
    if (res.continuous) {
        f.Meas1Max = std::min(rollPointCount(f.Scope.TPS.TPSIndex), 5400);
        f.controls.setCaption("TPSText", res.timebaseText);
        drawPoints();
        f.SetAxis(res.points, f.disp.XGrid);
        return;
    }

    // 3. the channels' inversion, bipolar state, shifts, coupling and ranges
    for (int k = 1; k <= 4; ++k) {
        const TChannel& fc = stored.channel(k);
        TChannel& live = f.Scope.channel(k);
        fc.Invert ? f.channelOptions.invertOn(k) : f.channelOptions.invertOff(k);
        if (mode != RedrawShiftDrag)
            fc.Bipolar ? f.channelOptions.bipolarOn(k) : f.channelOptions.bipolarOff(k);
        live.AC = fc.AC;
        if (mode != RedrawUserDisplay) {
            live.Index = fc.Index;
            live.ValueText = fc.ValueText;
        }
        // The display state as the frame is redrawn (shifts restored, or left
        // to the drag in progress in mode 7); the text precision stays live.
        ChannelDisplay& d = f.disp.ch[static_cast<std::size_t>(k - 1)];
        ChannelDisplay restored = res.channel[static_cast<std::size_t>(k - 1)].display;
        restored.prec = d.prec;
        restored.digit = d.digit;
        d = restored;
        f.timebase.SetChDText(k);
    }
    f.timebase.SetChDivParam(f.Scope);

    // 4. timebase, trigger, record size and channel set
    if (restoreFrameConfiguration(f.Scope, stored, mode))
        f.timebase.showSpeedPictures();
    f.trigger.Syn(std::clamp<int>(stored.Trigger.Channel, 1, 4));
    f.controls.setCaption("TPSText", res.timebaseText);

    // 5. channel switches (those to switch on first, so that channel A goes
    // off only with another channel on), coupling, points
    bool retrigger = false;
    for (int k = 1; k <= 4; ++k)
        if (res.channel[static_cast<std::size_t>(k - 1)].switchedOn && !f.chChecked(k))
            f.timebase.SetChCheck(k, true, retrigger);
    for (int k : {2, 3, 4, 1})
        if (!res.channel[static_cast<std::size_t>(k - 1)].switchedOn && f.chChecked(k))
            f.timebase.SetChCheck(k, false, retrigger);
    for (int k = 1; k <= 4; ++k) {
        const ChannelRedraw& c = res.channel[static_cast<std::size_t>(k - 1)];
        if (!c.couplingSet)
            continue;
        c.acCoupling ? f.channelOptions.setAC(k) : f.channelOptions.setDC(k);
        f.disp.ch[static_cast<std::size_t>(k - 1)].DCOffset = c.display.DCOffset;
    }
    f.trigger.SetImageABCD();
    drawPoints();

    // 6.
    f.SetAxis(res.points, f.disp.XGrid);
}

// ---- navigation ----------------------------------------------------------------------

void HistoryView::navigate(bool changed)
{
    renderNavigation();
    if (changed)
        PrepareAndDrawWaveForm(RedrawNavigate);
}

void HistoryView::ImageFirstMouseUp()
{
    impl_->nav.WaveStart = WaveStart;
    navigate(impl_->nav.ImageFirstMouseUp(CurrentWaveFrame()));
}

void HistoryView::ImagePrevMouseUp()
{
    impl_->nav.WaveStart = WaveStart;
    navigate(impl_->nav.ImagePrevMouseUp(CurrentWaveFrame()));
}

void HistoryView::ImageNextMouseUp()
{
    impl_->nav.WaveStart = WaveStart;
    navigate(impl_->nav.ImageNextMouseUp(CurrentWaveFrame()));
}

void HistoryView::ImageLastMouseUp()
{
    impl_->nav.WaveStart = WaveStart;
    navigate(impl_->nav.ImageLastMouseUp(CurrentWaveFrame()));
}

void HistoryView::toolbarPicture(std::string_view control, ControlEvent event, int normal, int hover, int pressed)
{
    if (!f.controls.enabled(control))
        return;
    switch (event) {
    case ControlEvent::Enter:
    case ControlEvent::MouseUp: f.controls.setPicture(control, hover); break;
    case ControlEvent::Leave: f.controls.setPicture(control, normal); break;
    case ControlEvent::MouseDown: f.controls.setPicture(control, pressed); break;
    default: break;
    }
}

bool HistoryView::controlEvent(std::string_view name, ControlEvent event)
{
    if (const int b = navButton(name); b >= 0) {
        WaveNavigator& nav = impl_->nav;
        nav.WaveStart = WaveStart;
        const auto button = static_cast<NavButton>(b);
        switch (event) {
        case ControlEvent::Enter: nav.mouseEnter(button, CurrentWaveFrame()); break;
        case ControlEvent::Leave: nav.mouseLeave(button, CurrentWaveFrame()); break;
        case ControlEvent::MouseDown: nav.mouseDown(button, CurrentWaveFrame()); break;
        case ControlEvent::MouseUp:
            switch (button) {
            case NavFirst: ImageFirstMouseUp(); break;
            case NavPrev: ImagePrevMouseUp(); break;
            case NavNext: ImageNextMouseUp(); break;
            case NavLast: ImageLastMouseUp(); break;
            }
            return true;
        default: return true;
        }
        renderNavigation();
        return true;
    }
    if (name == "WaveFormPanel") {
        if (event == ControlEvent::Click)
            WaveFormPanelClick();
        return true;
    }
    if (name == "ImageOpen" || name == "ImageSave") {
        const bool open = name == "ImageOpen";
        if (event == ControlEvent::Click) {
            open ? OpenScopeWaveForm() : SaveScopeWaveForm();
        } else {
            toolbarPicture(name, event, open ? kOpenNormal : kSaveNormal, open ? kOpenHover : kSaveHover,
                           open ? kOpenPressed : kSavePressed);
        }
        return true;
    }
    return false;
}

// ---- waveform files ----------------------------------------------------------------

void HistoryView::SaveScopeWaveForm()
{
    bool wasRunning = false;
    if (!f.modalGuard(Request::SaveCritical, wasRunning))
        return;
    const std::string caption = f.controls.windowCaption;
    const fs::path workDir = f.workingDirectory();
    ensureWaveformFolder(workDir);

    FileDialogRequest request;
    request.title = "Save";
    request.initialFolder = waveformFolder(workDir).string();
    for (;;) {
        request.proposedName = proposedWaveformFileName(std::time(nullptr));
        const std::optional<std::string> chosen = f.dialogs.saveFile(request);
        if (!chosen || chosen->empty())
            break;
        std::error_code ec;
        if (fs::exists(*chosen, ec)) {
            const DialogButton answer = f.dialogs.confirmYesNoCancel(f.texts.msgFileExists);
            if (answer == DialogButton::No)
                continue;
            if (answer != DialogButton::Yes)
                break;
        }
        f.controls.windowCaption = "Save file: " + *chosen + "...";
        f.controls.touch();
        // Written whole to a temporary file and renamed over the target, so a
        // failure leaves no partial file and keeps an existing one.
        const WaveFileResult r = orv::SaveScopeWaveForm(*chosen, impl_->ring);
        if (!r)
            f.dialogs.information(r.message);
        break;
    }
    f.controls.windowCaption = caption;
    f.controls.touch();
    f.restartAfterModal(wasRunning);
}

void HistoryView::showReadFailure(const std::string& message)
{
    f.dialogs.information(message);
    f.hideWaitAnimation();
    f.controls.setVisible("ImageStop", false);
    f.controls.setVisible("ImageStart", true);
}

void HistoryView::selectAutomotiveCategory(int category)
{
    f.AutomotiveMode = true;
    f.AutomotiveButtonDown = true;
    f.CurrentAutomotiveMode = category;
    f.AutoButtonDown = category + 1;
    for (int i = 0; i < 6; ++i) {
        ControlState& button = f.controls[kCategoryButtons[i]];
        button.down = i == category;
    }
    f.controls.setPicture("ImageAutomotive", 11);
    const std::string categoryText = f.controls.caption(kCategoryButtons[category]);
    if (!categoryText.empty())
        f.Form1ModeCaption = categoryText;
}

void HistoryView::OpenScopeWaveForm()
{
    // 1. While acquisition runs the open waits for the loop's next safe
    // point, after the record in flight, and the loop ends there: run from
    // inside one of the loop's waits it would be drawn over and counted into
    // by the rest of that pass.  The loop calls it with OpenCritical raised.
    const bool fromLoop = f.requests.raised(Request::OpenCritical);
    if (f.Starting && !fromLoop) {
        impl_->openDeferredWhileRunning = !f.Stopping;
        f.acquisition.ButtonStopClick();
        f.showWaitAnimation();
        f.requests.raise(Request::OpenCritical);
        return;
    }
    bool wasRunning = false;
    if (!f.modalGuard(Request::OpenCritical, wasRunning))
        return; // a keep-alive request is in flight
    wasRunning = wasRunning || std::exchange(impl_->openDeferredWhileRunning, false);
    if (wasRunning)
        f.TemporaryStop = true;

    // 2. panels closed, folder ready
    bool relayout = false;
    for (const char* panel : {"PanelChanelMode", "PanelScopeMode"}) {
        if (f.controls.find(panel) && f.controls.visible(panel)) {
            f.controls.setVisible(panel, false);
            relayout = true;
        }
    }
    if (relayout)
        f.FormResize();
    const fs::path workDir = f.workingDirectory();
    ensureWaveformFolder(workDir);

    // 3. the dialog
    FileDialogRequest request;
    request.title = "Open";
    request.initialFolder = waveformFolder(workDir).string();
    const std::optional<std::string> chosen = f.dialogs.openFile(request);
    if (!chosen || chosen->empty()) {
        f.restartAfterModal(wasRunning);
        return;
    }

    // 4., 5. read the whole record; on any failure nothing changes
    TWaveForm file;
    const WaveFileResult r = readWaveformFile(*chosen, file);
    if (!r) {
        showReadFailure(r.status == WaveFileStatus::CannotOpen ? "Cannot open " + *chosen + ": " + r.message
                                                               : r.message);
        return;
    }
    WaveFormFileName = fs::path(*chosen).filename().string();

    // 6.1 keep the live configuration
    if (!WaveStart)
        f.OldScope = f.Scope;
    // 6.2
    WaveFormPanelClick();
    WaveOpened = true;
    f.SetAxis(0, f.disp.XGrid);
    // 6.3
    const int newest = file.MaxWaveForm;
    impl_->ring.loadFrames(std::move(file));
    // 6.4
    f.Scope = impl_->ring.frame(0).Scope;
    // 6.5 a recording made in an automotive test selects its category
    f.AutomotiveIndex = -1;
    const TMoreData& more = f.Scope.MoreData;
    if (more.AutomotiveMode < 6) {
        selectAutomotiveCategory(more.AutomotiveMode);
        f.AutomotiveIndex = more.AutomotiveComboIndex;
    }
    // 6.6
    f.timebase.SetChDivParam(f.Scope);
    f.timebase.SetActive();
    // 6.7
    impl_->nav.fileOpened(newest);
    renderNavigation();
    renderPanel(true);
    // 6.8
    WaveStart = true;
    f.Starting = false;
    f.Stopping = false;
    // 6.9
    PrepareAndDrawWaveForm(RedrawFileOpened);
    // 6.10
    f.hideWaitAnimation();
    f.controls.setVisible("ImageStop", false);
    f.controls.setVisible("ImageStart", true);
    f.Scope.BufferSize = impl_->ring.frame(selectedIndex()).Scope.BufferSize;
    f.timebase.SetTimeTypeText();
}

} // namespace orv
