// Shared bookkeeping of the loops that keep their own timers, watchers and
// posted actions (the poll() loop and the virtual clock).  Only the notion of
// time and the way of sleeping differ between them.
#pragma once

#include "platform/EventLoop.h"

#include <map>
#include <vector>

namespace orv {

class ManualLoopBase : public EventLoop {
public:
    ManualLoopBase();
    ~ManualLoopBase() override;

    std::unique_ptr<Timer> createTimer(int intervalMs = 1000) override;
    int watchReadable(int fd, std::function<void()> onReady) override;
    void unwatch(int watchId) override;
    void post(std::function<void()> action) override;
    void processMessages() override;

    // Earliest due time of an enabled timer, or UINT64_MAX.
    std::uint64_t nextTimerDue() const;
    bool hasPosted() const { return !posted_.empty(); }

protected:
    struct TimerState;
    class TimerImpl;
    // Polls the watched descriptors (and `extraFd`) with the given real timeout;
    // returns true when one of them is ready.
    bool pollDescriptors(int timeoutMs, int extraFd = -1, WaitFor dir = WaitFor::Readable);
    void runDueTimers();
    void runReadyWatchers();

    std::vector<std::shared_ptr<TimerState>> timers_;
    std::map<int, std::pair<int, std::function<void()>>> watchers_;
    std::vector<std::function<void()>> posted_;
    int nextWatchId_ = 1;
    std::vector<int> readyWatchIds_;
};

} // namespace orv
