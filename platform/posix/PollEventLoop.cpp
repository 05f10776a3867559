/*
 * Gives the poll() loop its clock and its way of sleeping: ticks count milliseconds of the
 * monotonic clock since construction, and a wait sleeps in the shared descriptor poll.
 */
#include "platform/posix/PollEventLoop.h"

#include <algorithm>
#include <climits>
#include <time.h>

namespace orv {

namespace {
std::uint64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}
} // namespace

PollEventLoop::PollEventLoop() : start_(monotonicMs()) {}

std::uint64_t PollEventLoop::tickCount() const { return monotonicMs() - start_; }

void PollEventLoop::waitForActivity(int fd, int maxMs, WaitFor direction)
{
    // A pending posted action must run at once, so there is no sleep at all.
    if (hasPosted())
        return;
    std::uint64_t limit = static_cast<std::uint64_t>(std::max(maxMs, 0));
    const std::uint64_t due = nextTimerDue();
    const std::uint64_t now = tickCount();
    // The next timer cuts the sleep short: maxMs 500, now 1000 and due 1200 give 200, and an
    // overdue timer gives 0.
    if (due != UINT64_MAX)
        limit = std::min(limit, due > now ? due - now : 0);
    pollDescriptors(static_cast<int>(std::min<std::uint64_t>(limit, INT_MAX)), fd, direction);
}

} // namespace orv
