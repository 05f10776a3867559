// The event loop port: everything in the core that waits, delays or repeats goes
// through it, so the same logic runs on the Qt loop, on poll() and on a virtual
// clock in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace orv {

// A repeating timer owned by whoever created it.  Ticks are delivered from
// EventLoop::processMessages() (never from inside another callback's frame
// unless that callback itself processes messages).
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    // Enabling (re)starts the period from now, as a GUI timer does.
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void setOnTick(std::function<void()> tick) = 0;
};

enum class WaitFor { Readable, Writable };

class EventLoop {
public:
    virtual ~EventLoop() = default;

    virtual std::unique_ptr<Timer> createTimer(int intervalMs = 1000) = 0;

    // Calls `onReady` from processMessages() whenever `fd` is readable.
    // Returns an id for unwatch().
    virtual int watchReadable(int fd, std::function<void()> onReady) = 0;
    virtual void unwatch(int watchId) = 0;

    // Runs a callable once from the next processMessages().
    virtual void post(std::function<void()> action) = 0;

    // Handles everything that is due now (timers, ready sockets, posted actions)
    // once, without waiting.
    virtual void processMessages() = 0;

    // Sleeps until something is due (a timer, a watched or posted event) or `fd`
    // (when >= 0) is ready in the given direction, at most `maxMs`.  Never spins.
    virtual void waitForActivity(int fd, int maxMs, WaitFor direction = WaitFor::Readable) = 0;

    // waitForActivity, then processMessages.  While `fd` keeps answering (a
    // stream of replies) a loop may hold messages back for a few
    // milliseconds between its turns, never longer than a display frame.
    virtual void waitAndProcess(int fd, int maxMs, WaitFor direction = WaitFor::Readable);

    // Milliseconds since an arbitrary start, monotonic.
    virtual std::uint64_t tickCount() const = 0;
};

// Waits `ms` milliseconds while keeping messages flowing (the program's msdelay).
void msdelay(EventLoop& loop, int ms);

} // namespace orv
