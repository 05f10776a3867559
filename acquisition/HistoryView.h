// The window's side of the frame history: appending acquired frames, leaving
// and entering the stored-frame view, browsing with the four navigation
// buttons, redrawing a stored frame with its configuration, and saving and
// opening waveform files.
#pragma once

#include "shell/FormEvents.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

class ScopeForm;
class FrameHistory;
class WaveNavigator;

class HistoryView {
public:
    explicit HistoryView(ScopeForm& form);
    ~HistoryView();
    HistoryView(const HistoryView&) = delete;
    HistoryView& operator=(const HistoryView&) = delete;

    bool WaveStart = false;   // the stored-frame view is active
    bool WaveOpened = false;  // the history holds frames loaded from a file
    std::string WaveFormFileName;

    // Appending (the acquisition loop's hand-off).
    void beginRun();
    void append(int frameCounter);
    void ArrangeWave();
    int CurrentWaveFrame() const;
    int LastSavedWaveFrame() const;
    void setLastSavedWaveFrame(int v);
    void setCurrentWaveFrame(int v);

    // Leaves the stored-frame view and clears the chart.
    void WaveFormPanelClick();
    // End of an acquisition run on a stop: the history can be browsed.
    void becomeBrowsable();
    // Shows the selected frame; mode 0 also applies the frame's configuration.
    void PrepareAndDrawWaveForm(int mode);
    // Redraws the selected frame (modes 0, 4, 5, 7 and 10: who asks).
    void WaveFormDrawFrame(int mode);
    // The number of the counter panel (the selected frame while browsing).
    void showCounter(int value);
    int selectedIndex() const;

    // Navigation (mouse-up handlers).
    void ImageFirstMouseUp();
    void ImagePrevMouseUp();
    void ImageNextMouseUp();
    void ImageLastMouseUp();

    // The toolbar's Save and Open actions (also the deferred requests'
    // actions, SaveCritical and OpenCritical).
    void SaveScopeWaveForm();
    void OpenScopeWaveForm();

    // Mouse events of the navigation pictures (ImageFirst, ImagePrev,
    // ImageNext, ImageLast), the counter panel and the toolbar's ImageOpen and
    // ImageSave.  Returns false for a control that is not one of them.
    bool controlEvent(std::string_view control, ControlEvent event);

    // The staging frame's samples of channel k = 1..4 (the record's values are
    // written here; the vector keeps its storage between records).
    std::vector<double>& stagingSamples(int k);
    FrameHistory& ring();
    const WaveNavigator& navigator() const;

private:
    void renderNavigation();
    void renderPanel(bool browsing);
    void navigate(bool changed);
    void toolbarPicture(std::string_view control, ControlEvent event, int normal, int hover, int pressed);
    void leaveZoom();
    void selectAutomotiveCategory(int category);
    void showReadFailure(const std::string& message);
    struct Impl;
    ScopeForm& f;
    Impl* impl_;
};

} // namespace orv
