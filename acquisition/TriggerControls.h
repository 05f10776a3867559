// Trigger and pre-trigger: the user's mode, slope, source, threshold and
// pre-trigger choices, their transmission, the automatic level and the
// single-capture check.  Works on the shared window state of ScopeForm.
#pragma once

#include <array>

namespace orv {

class ScopeForm;

class TriggerControls {
public:
    explicit TriggerControls(ScopeForm& form) : f(form) {}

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

    // The level in displayed units of the source channel.
    double levelDisplayed(double level) const;
    // Moves the pre-trigger handle with the pre-trigger.
    void movePreTriggerHandle();
    void updatePreTriggerText();

private:
    ScopeForm& f;
};

} // namespace orv
