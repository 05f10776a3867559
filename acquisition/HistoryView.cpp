// The window's side of the frame history.
#include "acquisition/HistoryView.h"

#include "acquisition/ScopeForm.h"
#include "history/FrameHistory.h"

#include <string>

namespace orv {

namespace {
constexpr std::uint32_t kBrowsingColour = 15133129; // E6E9C9
constexpr const char* kNav[] = {"ImageFirst", "ImagePrev", "ImageNext", "ImageLast"};
constexpr int kNavEnabled[] = {0, 3, 6, 9};
constexpr int kNavDisabled[] = {2, 5, 8, 11};
} // namespace

struct HistoryView::Impl {
    FrameHistory ring;
};

HistoryView::HistoryView(ScopeForm& form) : f(form), impl_(new Impl) {}
HistoryView::~HistoryView() { delete impl_; }

FrameHistory& HistoryView::ring() { return impl_->ring; }

std::vector<double>& HistoryView::stagingSamples(int k) { return impl_->ring.WaveFormData.ch(k - 1).ChData; }

int HistoryView::CurrentWaveFrame() const { return impl_->ring.CurrentWaveFrame; }
int HistoryView::LastSavedWaveFrame() const { return impl_->ring.LastSavedWaveFrame; }
void HistoryView::setLastSavedWaveFrame(int v) { impl_->ring.LastSavedWaveFrame = v; }
void HistoryView::setCurrentWaveFrame(int v) { impl_->ring.CurrentWaveFrame = v; }

void HistoryView::beginRun() { impl_->ring.resetRun(); }

void HistoryView::showCounter(int value) { f.controls.setCaption("WaveFormPanel", std::to_string(value)); }

void HistoryView::append(int frameCounter)
{
    // The loop owns the counter (it restarts it for the double-buffer and roll
    // resets); the ring stores the staging frame into that slot.
    FrameHistory& r = impl_->ring;
    r.FrameCounter = frameCounter;
    r.append(f.Scope, f.disp.ch, WaveOpened);
}

void HistoryView::ArrangeWave() { impl_->ring.ArrangeWave(); }

void HistoryView::setNavigation(bool firstPrev, bool nextLast)
{
    for (int i = 0; i < 4; ++i) {
        const bool on = i < 2 ? firstPrev : nextLast;
        f.controls.setPicture(kNav[i], on ? kNavEnabled[i] : kNavDisabled[i]);
        f.controls.setCursor(kNav[i], on ? Cursor::Hand : Cursor::Default);
    }
}

void HistoryView::becomeBrowsable()
{
    if (f.TemporaryStop)
        return;
    if (f.controls.caption("WaveFormPanel") == "0" || f.controls.caption("WaveFormPanel").empty())
        return;
    setNavigation(true, false);
    ControlState& p = f.controls["WaveFormPanel"];
    p.enabled = true;
    p.hasColor = true;
    p.color = kBrowsingColour;
    p.bevel = Bevel::Lowered;
    p.cursor = Cursor::Hand;
    WaveStart = true;
}

void HistoryView::WaveFormPanelClick()
{
    // 1. leave zoom; hide the zoom rectangle
    f.ZoomCountValue = 1;
    f.chart.series[SeriesZoomArea].active = false;
    // 2. back to the live configuration
    if (WaveStart && f.ScopeConnected) {
        f.Scope = f.OldScope;
        f.controls.windowCaption = f.Scope.ScopeType.bytes() + "  SN:" + f.Scope.SerialNo.bytes();
        if (!WaveOpened)
            f.timebase.SetScope(f.Scope, 0);
        f.timebase.SetChDivParam(f.Scope);
    }
    // 4.
    WaveStart = false;
    f.controls.setVisible("PanelZoomMove", false);
    f.clearTraces();
    ControlState& p = f.controls["WaveFormPanel"];
    p.hasColor = false;
    p.bevel = Bevel::None;
    p.caption = "0";
    p.cursor = Cursor::Default;
    setNavigation(false, false);
    // 5.
    f.Scope.ActiveChannels = 0;
    if (f.chChecked(2))
        f.Scope.ActiveChannels = 1;
    if (f.chChecked(3) || f.chChecked(4))
        f.Scope.ActiveChannels = 2;
    if (f.ScopeConnected)
        f.timebase.SetActive();
}

void HistoryView::PrepareAndDrawWaveForm(int mode)
{
    if (!WaveStart)
        return;
    WaveFormDrawFrame(mode);
}

void HistoryView::WaveFormDrawFrame(int /*mode*/)
{
    if (!WaveStart || f.Starting)
        return;
    // Redrawing a stored frame with its configuration comes with browsing.
}

int HistoryView::selectedIndex() const
{
    try {
        return std::stoi(f.controls.caption("WaveFormPanel"));
    } catch (...) {
        return 0;
    }
}

void HistoryView::ImageFirstMouseUp()
{
    if (selectedIndex() == 0)
        return;
    showCounter(0);
    setNavigation(false, true);
    PrepareAndDrawWaveForm(5);
}

void HistoryView::ImagePrevMouseUp()
{
    const int index = selectedIndex();
    if (index == 0)
        return;
    showCounter(index - 1);
    PrepareAndDrawWaveForm(5);
    setNavigation(index - 1 != 0, index - 1 != CurrentWaveFrame());
}

void HistoryView::ImageNextMouseUp()
{
    const int index = selectedIndex();
    if (index == CurrentWaveFrame())
        return;
    showCounter(index + 1);
    PrepareAndDrawWaveForm(5);
    setNavigation(true, index + 1 != CurrentWaveFrame());
}

void HistoryView::ImageLastMouseUp()
{
    if (selectedIndex() == CurrentWaveFrame())
        return;
    showCounter(CurrentWaveFrame());
    setNavigation(true, false);
    PrepareAndDrawWaveForm(5);
}

void HistoryView::SaveScopeWaveForm() {}
void HistoryView::OpenScopeWaveForm() {}

} // namespace orv
