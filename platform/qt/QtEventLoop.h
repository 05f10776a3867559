// EventLoop on the Qt event loop: timers are QTimers, watched sockets are
// QSocketNotifiers, posted actions are queued calls, and a wait sleeps in the
// Qt loop until an event, a timer or socket activity arrives.
#pragma once

#include "platform/EventLoop.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <memory>

class QSocketNotifier;

namespace orv {

class QtEventLoop final : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;
    QtEventLoop(const QtEventLoop&) = delete;
    QtEventLoop& operator=(const QtEventLoop&) = delete;

    std::unique_ptr<Timer> createTimer(int intervalMs = 1000) override;
    int watchReadable(int fd, std::function<void()> onReady) override;
    void unwatch(int watchId) override;
    void post(std::function<void()> action) override;
    void processMessages() override;
    void waitForActivity(int fd, int maxMs, WaitFor direction = WaitFor::Readable) override;
    std::uint64_t tickCount() const override;

private:
    struct Watch {
        int fd;
        QSocketNotifier* notifier;
        std::shared_ptr<std::function<void()>> callback;
    };
    QObject context_; // receiver of posted actions; they die with the loop
    QElapsedTimer clock_;
    std::map<int, Watch> watches_;
    int nextWatchId_ = 1;
};

} // namespace orv
