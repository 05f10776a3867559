/*
 * Runs tests on a virtual millisecond clock, now_, with scripted actions kept in a multimap by due
 * time. Each wait or loop round first handles posted messages and ready descriptors. Only when
 * none are pending does it move now_ to the next timer or scripted action.
 */
#include "platform/testing/VirtualEventLoop.h"

#include <algorithm>

namespace orv {

void VirtualEventLoop::at(std::uint64_t atMs, std::function<void()> action)
{
    scripted_.emplace(atMs, std::move(action));
}

std::uint64_t VirtualEventLoop::nextDue() const
{
    std::uint64_t due = nextTimerDue();
    if (!scripted_.empty())
        due = std::min(due, scripted_.begin()->first);
    return due;
}

void VirtualEventLoop::runScripted()
{
    while (!scripted_.empty() && scripted_.begin()->first <= now_) {
        // Moved out and erased before it runs, so an action that schedules others cannot disturb
        // this loop.
        auto action = std::move(scripted_.begin()->second);
        scripted_.erase(scripted_.begin());
        action();
    }
}

void VirtualEventLoop::waitForActivity(int fd, int maxMs, WaitFor direction)
{
    if (hasPosted())
        return;
    if (pollDescriptors(0, fd, direction))
        return;
    if (realGraceMs_ > 0 && pollDescriptors(realGraceMs_, fd, direction))
        return;
    const std::uint64_t end = now_ + static_cast<std::uint64_t>(std::max(maxMs, 0));
    const std::uint64_t due = nextDue();
    // Example: with now_ 1000 and maxMs 500, a timer due at 1200 moves now_ to 1200, but one due
    // at 2000 moves it only to 1500.
    now_ = std::max(now_, std::min(end, due));
    runScripted();
}

void VirtualEventLoop::advance(std::uint64_t ms)
{
    const std::uint64_t end = now_ + ms;
    for (;;) {
        processMessages();
        runScripted();
        if (now_ >= end)
            break;
        if (hasPosted() || pollDescriptors(0))
            continue;
        // At least 1 ms per round, so a due time that is already reached cannot stall the loop.
        now_ = std::min(end, std::max(now_ + 1, nextDue()));
    }
}

bool VirtualEventLoop::runUntil(const std::function<bool()>& done, std::uint64_t limitMs)
{
    const std::uint64_t end = now_ + limitMs;
    for (;;) {
        processMessages();
        runScripted();
        if (done())
            return true;
        if (now_ >= end)
            return false;
        if (hasPosted() || pollDescriptors(0))
            continue;
        if (realGraceMs_ > 0 && pollDescriptors(realGraceMs_))
            continue;
        now_ = std::min(end, std::max(now_ + 1, nextDue()));
    }
}

} // namespace orv
