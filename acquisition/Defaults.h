// Known states: the lab-scope defaults, the start-up state and the adoption of
// a freshly connected instrument's configuration.
#pragma once

namespace orv {

class ScopeForm;

class Defaults {
public:
    explicit Defaults(ScopeForm& form) : f(form) {}

    void SetDefaultLabScope();
    void SetDefaultLabScope_2();
    void SetDefaultValues();
    bool SetDefault();
    // The threshold text for a level on channel A's input.
    void showThresholdOfChannelA(double level);

private:
    ScopeForm& f;
};

} // namespace orv
