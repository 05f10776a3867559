// Drives the real window the way a person does while its handlers run.
//
// The program is single-threaded and its Start handler does not return until
// acquisition ends: the acquisition loop runs inside it and keeps the window
// alive by processing messages in every wait.  A test written as straight-line
// code on the GUI thread would be stuck inside that handler.  So the steps of
// a test run on a helper thread, and each step that touches the window is
// handed to the GUI thread and executed there between the program's own
// events, exactly where a real click or key press would arrive (including
// inside the program's waits for the instrument).
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <string>

namespace orv::e2e {

class GuiScript {
public:
    // Runs `steps` on a helper thread while the calling (GUI) thread runs the
    // Qt event loop; `cleanup` runs afterwards on the same helper thread, also
    // when a step failed (it must leave no handler running, e.g. stop a
    // running acquisition).  Returns when both have ended.
    static void run(const std::function<void(GuiScript&)>& steps,
                    const std::function<void(GuiScript&)>& cleanup = {});

    // Runs `action` on the GUI thread and waits for it to return.
    void sync(const std::function<void()>& action);
    // Reads a value on the GUI thread.
    template <typename T>
    T read(const std::function<T()>& reader)
    {
        T value{};
        sync([&] { value = reader(); });
        return value;
    }
    // Queues `action` for the GUI thread and returns at once: for handlers that
    // do not return while the test goes on (the Start picture).
    void post(std::function<void()> action);

    // Evaluates `condition` on the GUI thread every few milliseconds until it
    // holds or `timeoutMs` passed; true when it held.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

    // Like waitUntil, but `condition` must hold without a break for `holdMs`
    // (a state that has settled, not a picture in the middle of a blink).
    bool waitStable(const std::function<bool()>& condition, int holdMs, int timeoutMs);

    // Milliseconds since the script started.
    long long elapsedMs() const;

private:
    explicit GuiScript(QObject* context);
    QObject* context_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace orv::e2e
