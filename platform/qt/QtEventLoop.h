// EventLoop on the Qt event loop: timers are QTimers, watched sockets are
// QSocketNotifiers, posted actions are queued calls, and a wait sleeps in the
// Qt loop until an event, a timer or socket activity arrives.  While a socket
// keeps answering, waits within kTurnMs of the loop's last turn sleep on the
// socket alone (see waitOnSocketAlone).
#pragma once

#include "platform/EventLoop.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class QSocketNotifier;
class QTimer;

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
    void waitAndProcess(int fd, int maxMs, WaitFor direction = WaitFor::Readable) override;
    std::uint64_t tickCount() const override;

private:
    static constexpr qint64 kTurnMs = 4; // longest stretch a wait keeps the Qt loop waiting

    // True when the wait is over; otherwise `maxMs` is what is left of it.
    bool waitOnSocketAlone(int fd, int& maxMs, WaitFor direction);
    void waitInQtLoop(int fd, int maxMs, WaitFor direction);

    struct Watch {
        int fd;
        QSocketNotifier* notifier;
        std::shared_ptr<std::function<void()>> callback;
    };
    QObject context_; // receiver of posted actions; they die with the loop
    QElapsedTimer clock_;
    std::map<int, Watch> watches_;
    int nextWatchId_ = 1;
    qint64 lastTurn_ = -kTurnMs; // when the Qt loop last had its turn
    // What waits use, kept from one wait to the next: a running acquisition
    // waits several times per record, and making and registering a notifier
    // and a timer each time costs more than the rest of the wait.  Notifiers
    // are idle (disabled) between waits; timers are lent one per wait, since
    // waits nest when an event handled during one starts another.
    std::map<std::pair<int, int>, QSocketNotifier*> waitNotifiers_; // by descriptor and direction
    std::vector<QTimer*> idleWaitTimers_;
    std::vector<std::unique_ptr<QTimer>> waitTimers_;
};

} // namespace orv
