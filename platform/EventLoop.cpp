#include "platform/EventLoop.h"

namespace orv {

void EventLoop::waitAndProcess(int fd, int maxMs, WaitFor direction)
{
    waitForActivity(fd, maxMs, direction);
    processMessages();
}

void msdelay(EventLoop& loop, int ms)
{
    const std::uint64_t t0 = loop.tickCount();
    // At least one pass, even for 0 ms; then sleep in the loop until the time is up.
    loop.processMessages();
    while (t0 + static_cast<std::uint64_t>(ms < 0 ? 0 : ms) >= loop.tickCount()) {
        const std::uint64_t now = loop.tickCount();
        const std::uint64_t end = t0 + static_cast<std::uint64_t>(ms < 0 ? 0 : ms) + 1;
        loop.waitForActivity(-1, static_cast<int>(end > now ? end - now : 1));
        loop.processMessages();
    }
}

} // namespace orv
