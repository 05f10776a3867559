#include "platform/qt/QtEventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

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
}

void QtEventLoop::waitForActivity(int fd, int maxMs, WaitFor direction)
{
    if (maxMs <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // A watcher on the same descriptor already wakes the loop; a second
    // notifier of the same kind would displace it on some dispatchers.
    bool watched = false;
    if (fd >= 0 && direction == WaitFor::Readable)
        for (const auto& [id, w] : watches_)
            watched = watched || w.fd == fd;

    std::unique_ptr<QSocketNotifier> notifier;
    if (fd >= 0 && !watched) {
        notifier = std::make_unique<QSocketNotifier>(
            static_cast<qintptr>(fd),
            direction == WaitFor::Readable ? QSocketNotifier::Read : QSocketNotifier::Write);
        // Being ready is all that is wanted: stop watching so a level-triggered
        // notifier does not keep the loop busy until it is destroyed.
        QSocketNotifier* raw = notifier.get();
        QObject::connect(raw, &QSocketNotifier::activated, [raw] { raw->setEnabled(false); });
    }
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    bound.start(maxMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

std::uint64_t QtEventLoop::tickCount() const
{
    return static_cast<std::uint64_t>(clock_.elapsed());
}

} // namespace orv
