// EventLoop on poll() and the monotonic clock, for the command-line tools.
#pragma once

#include "platform/ManualLoopBase.h"

namespace orv {

class PollEventLoop final : public ManualLoopBase {
public:
    PollEventLoop();
    void waitForActivity(int fd, int maxMs, WaitFor direction = WaitFor::Readable) override;
    std::uint64_t tickCount() const override;

private:
    std::uint64_t start_;
};

} // namespace orv
