// Coupling (DC / ZBL), invert and bipolar display of each channel: the
// per-channel routines, the tile label clicks and SetBiInvZBL.
#pragma once

#include <array>

namespace orv {

class ScopeForm;

class ChannelOptions {
public:
    explicit ChannelOptions(ScopeForm& form) : f(form) {}

    // Channel k = 1..4.
    void setAC(int k);          // ChAAC ..: "DC"
    void setDC(int k);          // ChADC ..: "ZBL"
    void invertOn(int k);
    void invertOff(int k);
    void bipolarOn(int k);
    void bipolarOff(int k);
    void SetBiInvZBL();
    // Tile label clicks ChAACTextClick, ChAInvTextClick, ChABiTextClick and twins.
    void acTextClick(int k);
    void invTextClick(int k);
    void biTextClick(int k);
    // After a record: the DC offsets for the next one and the coupling follow-up.
    void updateOffsets(const double* minima, const std::array<bool, 4>& processed);

private:
    ScopeForm& f;
};

} // namespace orv
