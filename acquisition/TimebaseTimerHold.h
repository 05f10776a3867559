// Holds a timer off for the life of a scope: every operation that reconfigures
// the instrument stops the keep-alive timer so that its request cannot
// interleave with the operation's own commands, and gives it back its earlier
// state on every way out.
#pragma once

#include "platform/EventLoop.h"

namespace orv {

class TimerHold {
public:
    explicit TimerHold(Timer* timer) : timer_(timer), was_(timer && timer->enabled())
    {
        if (timer_)
            timer_->setEnabled(false);
    }
    ~TimerHold() { restore(); }
    TimerHold(const TimerHold&) = delete;
    TimerHold& operator=(const TimerHold&) = delete;

    // Gives the timer its remembered state back now (once).
    void restore()
    {
        if (timer_ && was_)
            timer_->setEnabled(true);
        timer_ = nullptr;
    }

private:
    Timer* timer_;
    bool was_;
};

} // namespace orv
