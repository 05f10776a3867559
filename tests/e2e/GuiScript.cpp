/*
 * Runs a test's steps on a helper thread while the GUI thread spins an event loop. Steps reach the
 * GUI thread by queuing calls to a context object living there: sync blocks until the call has
 * run, and post does not wait. waitUntil and waitStable poll a condition read on the GUI thread.
 * The cleanup runs on the helper thread after the steps.
 */
#include "tests/e2e/GuiScript.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <thread>

namespace orv::e2e {

GuiScript::GuiScript(QObject* context) : context_(context), start_(std::chrono::steady_clock::now()) {}

void GuiScript::run(const std::function<void(GuiScript&)>& steps, const std::function<void(GuiScript&)>& cleanup)
{
    QObject context; // lives on the GUI thread; receives the queued steps
    QEventLoop loop;
    std::atomic<bool> done{false};
    GuiScript script(&context);
    // The helper queues quit only after the steps and the cleanup, so the loop below keeps
    // delivering their queued calls until then.
    std::thread helper([&] {
        steps(script);
        if (cleanup)
            cleanup(script);
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // quit() may have been queued before exec() started: it is delivered by exec().
    while (!done)
        loop.exec();
    helper.join();
    // Deliver what the last steps queued (deferred deletions, repaints).
    QCoreApplication::processEvents();
}

void GuiScript::sync(const std::function<void()>& action)
{
    // A condition that itself reads through the script is already on the GUI thread.
    if (QThread::currentThread() == context_->thread()) {
        action();
        return;
    }
    // Blocks the helper until the GUI thread has run the action. Doing this from the GUI thread
    // itself would wait forever, hence the check above.
    QMetaObject::invokeMethod(context_, action, Qt::BlockingQueuedConnection);
}

void GuiScript::post(std::function<void()> action)
{
    // Returns at once, so a click whose handler runs a long loop does not hold up the script.
    QMetaObject::invokeMethod(context_, std::move(action), Qt::QueuedConnection);
}

bool GuiScript::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (read<bool>(condition))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool GuiScript::waitStable(const std::function<bool()>& condition, int holdMs, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // max means "not holding". With holdMs 300, a condition true at 0 ms, false at 100 ms and true
    // again from 150 ms succeeds at the first poll from 450 ms.
    auto since = std::chrono::steady_clock::time_point::max();
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (!read<bool>(condition))
            since = std::chrono::steady_clock::time_point::max();
        else if (since == std::chrono::steady_clock::time_point::max())
            since = now;
        else if (now - since >= std::chrono::milliseconds(holdMs))
            return true;
        // The deadline is checked after the read, so a condition met on the last poll still
        // counts.
        if (now >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

long long GuiScript::elapsedMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

} // namespace orv::e2e
