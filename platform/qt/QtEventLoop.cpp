#include "platform/qt/QtEventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

#include <poll.h>

namespace orv {
namespace {

class QtTimer final : public Timer {
public:
    explicit QtTimer(int intervalMs) : timer_(new QTimer), tick_(std::make_shared<std::function<void()>>())
    {
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(intervalMs < 0 ? 0 : intervalMs);
        // The callback is held by a shared pointer that the tick copies, so a
        // tick may destroy its own timer.
        std::weak_ptr<std::function<void()>> weak = tick_;
        auto emitting = emitting_;
        QObject::connect(timer_, &QTimer::timeout, [weak, emitting] {
            if (auto cb = weak.lock(); cb && *cb) {
                auto keep = cb;
                ++*emitting;
                (*keep)();
                --*emitting;
            }
        });
    }
    ~QtTimer() override
    {
        timer_->stop();
        tick_.reset();
        // A timer destroyed from its own tick must outlive the emission; any
        // other goes at once.  Deferred deletions only run when the outermost
        // event loop gets back control, which a running acquisition (a nested
        // loop that creates a wait timer per command) would put off for ever.
        if (*emitting_ > 0)
            timer_->deleteLater();
        else
            delete timer_;
    }

    void setInterval(int ms) override
    {
        const bool active = timer_->isActive();
        timer_->setInterval(ms < 0 ? 0 : ms);
        if (active)
            timer_->start();
    }
    int interval() const override { return timer_->interval(); }
    void setEnabled(bool on) override
    {
        if (on)
            timer_->start(); // restarts the period from now
        else
            timer_->stop();
    }
    bool enabled() const override { return timer_->isActive(); }
    void setOnTick(std::function<void()> tick) override { *tick_ = std::move(tick); }

private:
    QTimer* timer_;
    std::shared_ptr<std::function<void()>> tick_;
    std::shared_ptr<int> emitting_ = std::make_shared<int>(0); // ticks in progress
};

} // namespace

QtEventLoop::QtEventLoop()
{
    clock_.start();
}

QtEventLoop::~QtEventLoop()
{
    for (auto& [id, w] : watches_) {
        w.notifier->setEnabled(false);
        w.notifier->deleteLater();
    }
    for (auto& [key, notifier] : waitNotifiers_) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
}

std::unique_ptr<Timer> QtEventLoop::createTimer(int intervalMs)
{
    return std::make_unique<QtTimer>(intervalMs);
}

int QtEventLoop::watchReadable(int fd, std::function<void()> onReady)
{
    const int id = nextWatchId_++;
    auto cb = std::make_shared<std::function<void()>>(std::move(onReady));
    auto* n = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read);
    std::weak_ptr<std::function<void()>> weak = cb;
    QObject::connect(n, &QSocketNotifier::activated, [weak] {
        if (auto keep = weak.lock(); keep && *keep)
            (*keep)();
    });
    watches_.emplace(id, Watch{fd, n, std::move(cb)});
    return id;
}

void QtEventLoop::unwatch(int watchId)
{
    auto it = watches_.find(watchId);
    if (it == watches_.end())
        return;
    it->second.notifier->setEnabled(false);
    it->second.notifier->deleteLater(); // the watcher may be the one calling
    watches_.erase(it);
}

void QtEventLoop::post(std::function<void()> action)
{
    QMetaObject::invokeMethod(&context_, std::move(action), Qt::QueuedConnection);
}

void QtEventLoop::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    lastTurn_ = clock_.elapsed();
}

void QtEventLoop::waitForActivity(int fd, int maxMs, WaitFor direction)
{
    if (maxMs <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lastTurn_ = clock_.elapsed();
        return;
    }
    if (waitOnSocketAlone(fd, maxMs, direction))
        return;
    waitInQtLoop(fd, maxMs, direction);
    lastTurn_ = clock_.elapsed();
}

void QtEventLoop::waitAndProcess(int fd, int maxMs, WaitFor direction)
{
    if (waitOnSocketAlone(fd, maxMs, direction))
        return;
    if (maxMs > 0)
        waitInQtLoop(fd, maxMs, direction);
    processMessages();
}

bool QtEventLoop::waitOnSocketAlone(int fd, int& maxMs, WaitFor direction)
{
    // While replies stream in, each command's wait is a fraction of a
    // millisecond, and a turn of the Qt loop for each would cost more than
    // the wait.  Between turns a wait sleeps on the socket alone; the loop
    // still gets its turn at least every kTurnMs, which keeps input, timers
    // and painting as prompt as the screen can show.
    if (fd < 0 || maxMs <= 0)
        return false;
    const qint64 sinceTurn = clock_.elapsed() - lastTurn_;
    if (sinceTurn < 0 || sinceTurn >= kTurnMs)
        return false;
    pollfd watched{fd, static_cast<short>(direction == WaitFor::Readable ? POLLIN : POLLOUT), 0};
    const int slice = static_cast<int>(std::min<qint64>(maxMs, kTurnMs - sinceTurn));
    // Ready (or failed: the caller finds out), or waited the whole time.
    if (::poll(&watched, 1, slice) != 0 || slice == maxMs)
        return true;
    maxMs -= slice; // the rest is waited in the Qt loop
    return false;
}

void QtEventLoop::waitInQtLoop(int fd, int maxMs, WaitFor direction)
{
    // A watcher on the same descriptor already wakes the loop; a second
    // notifier of the same kind would displace it on some dispatchers.
    bool watched = false;
    if (fd >= 0 && direction == WaitFor::Readable)
        for (const auto& [id, w] : watches_)
            watched = watched || w.fd == fd;

    QSocketNotifier* notifier = nullptr;
    if (fd >= 0 && !watched) {
        const int kind = direction == WaitFor::Readable ? 0 : 1;
        QSocketNotifier*& kept = waitNotifiers_[{fd, kind}];
        if (!kept) {
            kept = new QSocketNotifier(static_cast<qintptr>(fd),
                                       kind == 0 ? QSocketNotifier::Read : QSocketNotifier::Write);
            // Being ready is all that is wanted: stop watching so a
            // level-triggered notifier does not keep the loop busy.
            QSocketNotifier* raw = kept;
            QObject::connect(raw, &QSocketNotifier::activated, [raw] { raw->setEnabled(false); });
        }
        notifier = kept;
        notifier->setEnabled(true);
    }
    if (idleWaitTimers_.empty()) {
        waitTimers_.push_back(std::make_unique<QTimer>());
        waitTimers_.back()->setSingleShot(true);
        waitTimers_.back()->setTimerType(Qt::PreciseTimer);
        idleWaitTimers_.push_back(waitTimers_.back().get());
    }
    QTimer* bound = idleWaitTimers_.back();
    idleWaitTimers_.pop_back();
    bound->start(maxMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    bound->stop();
    idleWaitTimers_.push_back(bound);
    // The descriptor may be closed and its number handed to another socket
    // before the next wait: an idle notifier is not registered anywhere.
    if (notifier)
        notifier->setEnabled(false);
}

std::uint64_t QtEventLoop::tickCount() const
{
    return static_cast<std::uint64_t>(clock_.elapsed());
}

} // namespace orv
