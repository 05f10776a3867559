// The window's side of the frame history: appending acquired frames, leaving
// and entering the stored-frame view, browsing, and the waveform files.
#pragma once

#include <string>
#include <vector>

namespace orv {

class ScopeForm;
class FrameHistory;

class HistoryView {
public:
    explicit HistoryView(ScopeForm& form);
    ~HistoryView();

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

    void WaveFormPanelClick();
    void becomeBrowsable();
    void PrepareAndDrawWaveForm(int mode);
    void WaveFormDrawFrame(int mode);
    void showCounter(int value);

    // Navigation (mouse-up handlers).
    void ImageFirstMouseUp();
    void ImagePrevMouseUp();
    void ImageNextMouseUp();
    void ImageLastMouseUp();

    void SaveScopeWaveForm();
    void OpenScopeWaveForm();

    // The staging frame's samples of channel k = 1..4 (the record's values are
    // written here; the vector keeps its storage between records).
    std::vector<double>& stagingSamples(int k);
    FrameHistory& ring();

private:
    void setNavigation(bool firstPrev, bool nextLast);
    int selectedIndex() const;
    struct Impl;
    ScopeForm& f;
    Impl* impl_;
};

} // namespace orv
