// Trigger and pre-trigger: the user's mode, slope, source, threshold and
// pre-trigger choices, their transmission, the automatic level and the
// single-capture check.  Works on the shared window state of ScopeForm.
#pragma once

#include "acquisition/TriggerRules.h"
#include "shell/FormEvents.h"

#include <array>
#include <string_view>

namespace orv {

class ScopeForm;

class TriggerControls {
public:
    explicit TriggerControls(ScopeForm& form);

    // Registers SendSynchronisation(SynchroMode) and SendPreTriger as the
    // actions of their deferred requests (also done by the constructor).
    void registerRequests();

    void TrigNoneClick();
    void TrigAutoClick();
    void TrigSingleClick();
    void TrigRisingPlusClick();   // TrigRFPM 1
    void TrigFallingPlusClick();  // 2
    void TrigRisingMinusClick();  // 3
    void TrigFallingMinusClick(); // 4
    // Source pictures ASyn .. DSyn, k = 1..4.
    void Syn(int k);
    void TresMinusClick();
    void TresPlusClick();
    void ThresholdAutoClick();
    void TrigMinusClick();
    void TrigPlusClick();
    // The keyboard channel (PanelAKeyClick .. PanelDKeyClick), k = 1..4.
    void PanelKeyClick(int k);

    void SetTrigAuto();
    // "Send the trigger": deferred while acquisition runs.
    void sendTrigger(int m = 0);
    void SendSynchronisation(int m);
    void SendPreTriger();
    // maxima/minima of channels A..D in volts after the probe offset.
    bool SingleSynchro(const std::array<double, 4>& mx, const std::array<double, 4>& mn);
    // The automatic-threshold watch run after each record.
    void watchThreshold();
    void SetImageSlope();
    void SetImageABCD();
    // The mode pictures (None, Auto, Single) for the current mode.
    void showModePictures();

    // The level in displayed units of the source channel.
    double levelDisplayed(double level) const;
    // The trigger source's display and probe values.
    TriggerSource source() const;
    // Moves the pre-trigger handle with the pre-trigger.
    void movePreTriggerHandle();
    void updatePreTriggerText();
    // ThresholdText for the current level.
    void updateThresholdText();

    // Mouse events of the trigger pictures (ImageNone, ImageAuto, ImageSingle and
    // their labels, ImageUpUp .. ImageDownDown, ImageA .. ImageD,
    // ImageThresholdMinus/Plus/Auto, ImagePreTriggerMinus/Plus, ImageAKey ..
    // ImageDKey).  Returns false for a control that is not one of them.
    bool controlEvent(std::string_view control, ControlEvent event);

private:
    void slopeClick(std::uint8_t k, std::uint8_t slope);
    void preTriggerStep(int direction);
    void showThresholdStepsNormal();
    double sourceRange() const;
    double autoPoint() const; // 1.5 x automatic trigger point / R of the source
    ScopeForm& f;
};

} // namespace orv
