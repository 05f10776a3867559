// Timebase, speed, record length, range and channel-set controls: how the
// user's choices become instrument settings (TPSChange, SetChDiv, SetActive,
// SetScope ...).  Works on the shared window state of ScopeForm.
#pragma once

#include "link/ScopeRecords.h"
#include "shell/FormEvents.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace orv {

class ScopeForm;

// Display precision and decimals of a channel's measurement texts.
std::pair<int, int> GetDigits(double v);

// Colours of the channel swatches.
inline constexpr std::uint32_t kButtonFaceColor = 0xFF00000F;
// Channel k = 1..4 in the black theme (the default until a theme is applied).
std::uint32_t defaultChannelColor(int k);

class TimebaseControls {
public:
    explicit TimebaseControls(ScopeForm& form);

    // Registers TPSChange, SetActive and SetChDiv as the actions of their
    // deferred requests (also done by the constructor; calling again is harmless).
    void registerRequests();

    void TPSChange();
    void TimeMinus();
    void TimePlus();
    void PanelFastClick();
    void PanelSlowClick();
    void SetTimeDB(bool on);
    void TimeDBClick();
    void SetTimeTypeText();
    // The Fast and High Resolution pictures in their resting state.
    void showSpeedPictures();

    // Range buttons of channel k = 1..4 (ChAMinus .. ChDPlus).
    void ChMinus(int k);
    void ChPlus(int k);
    void SetChDiv();
    void SetChDivParam(const TScope& config);
    void SetChDText(int k);

    // Channel check pictures (Ch1CheckClick .. Ch4CheckClick) and their routine.
    void ChCheckClick(int k);
    void SetChCheck(int k, bool checked, bool& retrigger);
    void SetActive();

    void SetScope(const TScope& config, int mode);
    void ChanelBoxEnable(bool on);
    void Timer9Timer();

    // Mouse events of the pictures this part owns (ImageTimeMinus, ImageTimePlus,
    // ImageFast, ImageSlow, TimeDB, ImageAMinus .. ImageDPlus, ImageACheck ..
    // ImageDCheck).  Returns false for a control that is not one of them.
    bool controlEvent(std::string_view control, ControlEvent event);

    // Whether the time buttons would accept a step now (the mouse-down test).
    bool timeMinusAllowed() const;
    bool timePlusAllowed() const;
    // Whether a range button of channel k would accept a step now.
    bool rangeStepAllowed(int k, int direction) const;

    // ---- links to other parts ------------------------------------------------
    // Set by the parts that own these; unset hooks do nothing.
    std::function<void()> onResetExtremes;            // tracked measurement extremes
    std::function<void()> onResetPhaseRuler;          // phase-ruler handles
    std::function<void(int oldLen, int newLen)> onRecordLengthChanged; // time-ruler cursors
    std::function<void(int k)> onOpenChannelPanel;    // channel-mode panel for channel k
    std::function<void(int k)> onCloseChannelPanel;   // close it (it acts on channel k)
    // Mode caption and automotive state for a configuration with (true) or
    // without a preset.
    std::function<void(bool preset)> onShowPresetState;
    // Theme colour of channel k; the black theme's colours when unset.
    std::function<std::uint32_t(int k)> channelColor;

private:
    void stepTime(int direction);
    void stepRange(int k, int direction);
    void applyStepText(const std::string& text);
    std::uint32_t colorOf(int k) const;
    bool channelPanelActsOn(int k) const;
    void showCheck(int k, bool on);

    ScopeForm& f;
    int newSource_ = 0; // source chosen by the last SetChCheck that cleared the trigger channel
    std::array<int, 5> timebaseSignature() const;
    std::array<int, 5> lastApplied_{-1, -1, -1, -1, -1}; // what the last timebase change sent
    bool tpsChangeWaiting_ = false; // a timebase change came while the channel box rested
};

} // namespace orv
