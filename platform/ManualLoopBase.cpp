/*
 * Runs timers, descriptor watches and posted actions over poll(). Each timer's state is shared by
 * its Timer handle and the loop's list, so handle and loop may be destroyed in either order.
 * processMessages runs posted actions, then ready watchers, then due timers, each once per call.
 */
#include "platform/ManualLoopBase.h"

#include <algorithm>
#include <climits>
#include <poll.h>

namespace orv {

struct ManualLoopBase::TimerState {
    ManualLoopBase* loop = nullptr;
    int interval = 1000;
    bool enabled = false;
    std::uint64_t due = 0;
    std::function<void()> tick;
    // Cleared by the handle's destructor; runDueTimers skips such states and erases them only
    // after its loop, so a timer freed in its own tick leaves the list intact mid-iteration.
    bool alive = true;
};

class ManualLoopBase::TimerImpl final : public Timer {
public:
    explicit TimerImpl(std::shared_ptr<TimerState> state) : s_(std::move(state)) {}
    ~TimerImpl() override
    {
        // The loop drops the state lazily so that a timer destroyed from its own
        // tick does not pull the rug from under the dispatcher.
        s_->alive = false;
        s_->enabled = false;
        s_->tick = nullptr;
    }
    void setInterval(int ms) override
    {
        s_->interval = std::max(ms, 0);
        // A running timer's period restarts from now; a stopped one keeps its old due until
        // setEnabled(true) sets it.
        if (s_->enabled && s_->loop)
            s_->due = s_->loop->tickCount() + static_cast<std::uint64_t>(s_->interval);
    }
    int interval() const override { return s_->interval; }
    void setEnabled(bool on) override
    {
        if (on && s_->loop)
            s_->due = s_->loop->tickCount() + static_cast<std::uint64_t>(s_->interval);
        s_->enabled = on;
    }
    bool enabled() const override { return s_->enabled; }
    void setOnTick(std::function<void()> tick) override { s_->tick = std::move(tick); }

private:
    std::shared_ptr<TimerState> s_;
};

ManualLoopBase::ManualLoopBase() = default;

ManualLoopBase::~ManualLoopBase()
{
    // Handles may outlive the loop; the null back pointer makes setInterval and setEnabled skip
    // tickCount on a destroyed loop.
    for (auto& t : timers_)
        t->loop = nullptr;
}

std::unique_ptr<Timer> ManualLoopBase::createTimer(int intervalMs)
{
    auto state = std::make_shared<TimerState>();
    state->loop = this;
    state->interval = intervalMs;
    timers_.push_back(state);
    return std::make_unique<TimerImpl>(std::move(state));
}

int ManualLoopBase::watchReadable(int fd, std::function<void()> onReady)
{
    const int id = nextWatchId_++;
    watchers_[id] = {fd, std::move(onReady)};
    return id;
}

void ManualLoopBase::unwatch(int watchId) { watchers_.erase(watchId); }

void ManualLoopBase::post(std::function<void()> action) { posted_.push_back(std::move(action)); }

std::uint64_t ManualLoopBase::nextTimerDue() const
{
    std::uint64_t due = UINT64_MAX;
    for (const auto& t : timers_)
        if (t->alive && t->enabled)
            due = std::min(due, t->due);
    return due;
}

bool ManualLoopBase::pollDescriptors(int timeoutMs, int extraFd, WaitFor dir)
{
    std::vector<pollfd> fds;
    std::vector<int> ids;
    for (const auto& [id, w] : watchers_) {
        fds.push_back({w.first, POLLIN, 0});
        ids.push_back(id);
    }
    // The extra descriptor goes last, so fds[i] lines up with ids[i] and it never enters
    // readyWatchIds_.
    if (extraFd >= 0)
        fds.push_back({extraFd, static_cast<short>(dir == WaitFor::Readable ? POLLIN : POLLOUT), 0});
    if (fds.empty()) {
        // With nothing to watch, poll() on no descriptors acts as a plain sleep.
        if (timeoutMs > 0)
            ::poll(nullptr, 0, timeoutMs);
        return false;
    }
    const int n = ::poll(fds.data(), fds.size(), timeoutMs);
    if (n <= 0)
        return false;
    readyWatchIds_.clear();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (fds[i].revents != 0)
            readyWatchIds_.push_back(ids[i]);
    return true;
}

void ManualLoopBase::runDueTimers()
{
    // Fire each due timer once per pass, in creation order, as a GUI loop does.
    const std::uint64_t now = tickCount();
    // Taken before the loop, so timers created by a tick first fire on the next pass.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count && i < timers_.size(); ++i) {
        auto t = timers_[i];
        if (!t->alive || !t->enabled || t->due > now)
            continue;
        // Set before the callback and counted from now, so a late pass fires once and missed
        // periods are dropped; interval 0 still waits 1 ms. A tick calling setEnabled or
        // setInterval overrides it.
        t->due = now + static_cast<std::uint64_t>(std::max(t->interval, 1));
        if (t->tick) {
            auto tick = t->tick; // the callback may replace or destroy the timer
            tick();
        }
    }
    // Free states whose timers are gone (never inside the iteration above).
    std::erase_if(timers_, [](const std::shared_ptr<TimerState>& t) { return !t->alive; });
}

void ManualLoopBase::runReadyWatchers()
{
    if (watchers_.empty())
        return;
    pollDescriptors(0);
    // Copied because a callback may run processMessages again, which clears readyWatchIds_; find
    // skips a watch removed by an earlier callback.
    const std::vector<int> ready = readyWatchIds_;
    readyWatchIds_.clear();
    for (int id : ready) {
        auto it = watchers_.find(id);
        if (it != watchers_.end()) {
            // Copied so unwatch() inside the callback can erase the entry without destroying the
            // running function.
            auto cb = it->second.second;
            cb();
        }
    }
}

void ManualLoopBase::processMessages()
{
    std::vector<std::function<void()>> actions;
    // Swapping first makes actions posted meanwhile wait for the next call, so a self-reposting
    // action cannot loop here forever.
    actions.swap(posted_);
    for (auto& a : actions)
        a();
    runReadyWatchers();
    runDueTimers();
}

} // namespace orv
