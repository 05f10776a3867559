// An EventLoop on a virtual clock for tests.  Timers, delays and time-outs run in
// virtual milliseconds, so "an attempt every 1.8 s" is tested in microseconds.
// Real sockets still work: a wait first looks at the watched descriptors without
// sleeping, and only when nothing is ready does virtual time jump to the next
// due timer (or the end of the wait).  Peers that run in the same thread (the
// simulator library) answer from their watchers, which keeps runs deterministic.
#pragma once

#include "platform/ManualLoopBase.h"

#include <functional>
#include <map>

namespace orv {

class VirtualEventLoop final : public ManualLoopBase {
public:
    // `realGraceMs`: how long a wait may also sleep for real when nothing is
    // ready, for peers in another thread or process (0: never sleep).
    explicit VirtualEventLoop(int realGraceMs = 0) : realGraceMs_(realGraceMs) {}

    void waitForActivity(int fd, int maxMs, WaitFor direction = WaitFor::Readable) override;
    std::uint64_t tickCount() const override { return now_; }

    // Runs `action` from processMessages() once virtual time reaches `atMs`
    // (a scripted user action).
    void at(std::uint64_t atMs, std::function<void()> action);
    void after(std::uint64_t delayMs, std::function<void()> action) { at(now_ + delayMs, std::move(action)); }

    // Lets virtual time run for `ms`, handling everything that falls due.
    void advance(std::uint64_t ms);
    // Runs until `done` holds or `limitMs` of virtual time have passed; returns done().
    bool runUntil(const std::function<bool()>& done, std::uint64_t limitMs);

private:
    void runScripted();
    std::uint64_t nextDue() const;

    std::uint64_t now_ = 0;
    int realGraceMs_;
    std::multimap<std::uint64_t, std::function<void()>> scripted_;
};

} // namespace orv
