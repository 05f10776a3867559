// The acquisition loop that runs inside the Start handler: triggered records or
// the uninterrupted roll display, with the deferred requests serviced between
// two transactions; starting, stopping and the restart timer.
#pragma once

#include <array>
#include <vector>

namespace orv {

class ScopeForm;
enum class Request : std::size_t;

class AcquisitionLoop {
public:
    explicit AcquisitionLoop(ScopeForm& form);

    void ButtonStartClick();
    void ButtonStopClick();
    void Timer7Timer();
    void Start();
    void StartDemo();
    // The idle service of the keep-alive timer.
    void serviceIdle();

    int frameCounter() const { return frameCounter_; }

private:
    void run(bool demo);
    void recordLoop(bool demo);
    void rollLoop(bool demo);
    void handToHistory();
    void serviceRecordLoop(bool demo);
    void serviceRollLoop();
    void afterFirstRecord();
    void finish(bool demo);
    void resetRollScreen();

    ScopeForm& f;
    int frameCounter_ = 0;
    int rollPosition_ = 0;
    std::array<std::vector<double>, 4> roll_;
};

} // namespace orv
