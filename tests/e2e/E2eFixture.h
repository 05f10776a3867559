// A test of the program in this process against orvento-sim as a process:
// the simulator first, then the window pointed at it; every step runs through
// a GuiScript, and whatever happens the script ends with acquisition stopped.
#pragma once

#include "tests/e2e/GuiScript.h"
#include "tests/e2e/ProgramWindow.h"
#include "tests/e2e/SimProcess.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::e2e {

// Time allowed for the first connection: the start-up stage (1 s), the first
// automatic attempt (1.8 s later), the adoption with its pauses, under the
// sanitizers on a busy machine.
inline constexpr int kConnectMs = 15000;

// Records every picture a control shows, sampled every few milliseconds on
// the GUI thread (also inside the program's own waits): a blink of 50 ms
// steps shows as a run of changes.  Create and destroy it on the GUI thread.
class PictureLog {
public:
    PictureLog(ProgramWindow& p, const char* control)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, &p, control] {
            const int now = p.controls().picture(control);
            if (seen_.empty() || seen_.back() != now)
                seen_.push_back(now);
        });
        timer_.start();
    }
    const std::vector<int>& seen() const { return seen_; }
    // How often the picture went from `a` to `b`.
    int changes(int a, int b) const
    {
        int n = 0;
        for (std::size_t i = 1; i < seen_.size(); ++i)
            n += seen_[i - 1] == a && seen_[i] == b;
        return n;
    }

private:
    QTimer timer_;
    std::vector<int> seen_;
};

class E2eTest : public ::testing::Test {
public: // the steps of a table of cases reach the fixture too
    // Starts the simulator with `simArgs` and the program pointed at it.
    void launch(std::vector<std::string> simArgs = {})
    {
        sim = std::make_unique<SimProcess>(std::move(simArgs));
        ASSERT_TRUE(sim->started()) << "orvento-sim did not start";
        program = std::make_unique<ProgramWindow>(sim->port());
    }

    void script(const std::function<void(GuiScript&)>& steps)
    {
        GuiScript::run(steps, [this](GuiScript& s) { endAcquisition(s); });
    }

    // Connected and idle, as a person finds the window after start-up.
    bool waitReady(GuiScript& s, int ms = kConnectMs)
    {
        return s.waitUntil([this] { return program->readyToAcquire(); }, ms);
    }

    // Clicks Start.  Its handler runs the acquisition loop until acquisition
    // ends, so the click is queued and the script goes on while it runs.
    void start(GuiScript& s)
    {
        ASSERT_TRUE(s.read<bool>([this] {
            const QWidget* w = program->widget("ImageStart");
            return w && w->isVisible() && w->isEnabled();
        })) << "the Start picture cannot be clicked";
        s.post([this] { program->click("ImageStart"); });
        ASSERT_TRUE(s.waitUntil([this] { return program->acquiring(); }, 5000));
    }

    // Waits until `n` more records than now were drawn (counted by "RM"
    // requests answered and chart points present).
    bool waitRecords(GuiScript& s, int n, int ms = 10000)
    {
        const int target = sim->count("RM") + n;
        return s.waitUntil([&] { return sim->count("RM") >= target && program->tracePoints() > 0; }, ms);
    }

    // Clicks the named control once the window shows it enabled.  The view
    // renders the logic's changes on its own within a few tens of
    // milliseconds; the wait renders them at once, so that what the test sees
    // is what the logic has decided.
    bool click(GuiScript& s, const char* control, int ms = 3000)
    {
        s.waitUntil([&] {
            program->window().refresh();
            const QWidget* w = program->widget(control);
            return w && w->isVisible() && w->isEnabled();
        }, ms);
        return s.read<bool>([&] { return program->click(control); });
    }
    // Presses a key once the window takes it: keys that act on the channels
    // and the timebase wait for the channel column, which rests for 200 ms
    // after every timebase or range change.
    void key(GuiScript& s, Qt::Key k, const char* enabledControl = nullptr)
    {
        if (enabledControl)
            s.waitUntil([&] {
                program->window().refresh();
                return program->widget(enabledControl)->isEnabled();
            }, 3000);
        s.sync([&] { program->key(k); });
    }
    std::string title(GuiScript& s)
    {
        return s.read<std::string>([this] { return program->title(); });
    }

    // Leaves no acquisition loop running behind a failed step.
    void endAcquisition(GuiScript& s)
    {
        if (!program || !s.read<bool>([this] { return program->acquiring(); }))
            return;
        s.sync([this] {
            if (!program->click("ImageStop"))
                program->form().acquisition.ButtonStopClick();
        });
        EXPECT_TRUE(s.waitUntil([this] { return !program->acquiring(); }, 20000)) << "acquisition did not end";
    }

    // Starts recording the pictures of `control` (see PictureLog).
    void logPictures(GuiScript& s, const char* control)
    {
        s.sync([&] { pictures = std::make_unique<PictureLog>(*program, control); });
    }
    // How often the logged picture went from `a` to `b` so far.
    int pictureChanges(GuiScript& s, int a, int b)
    {
        return s.read<int>([&] { return pictures->changes(a, b); });
    }

    std::string traceText() const { return sim ? sim->text() : std::string(); }

    // The simulator outlives the window, so the program never sees it vanish.
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<ProgramWindow> program;
    std::unique_ptr<PictureLog> pictures;

    void TearDown() override
    {
        pictures.reset();
        program.reset();
        sim.reset();
    }
};

// True when `want` occurs in `codes` in this order (other codes may lie between).
inline bool inOrder(const std::vector<std::string>& codes, const std::vector<std::string>& want)
{
    std::size_t i = 0;
    for (const std::string& c : codes)
        if (i < want.size() && c == want[i])
            ++i;
    return i == want.size();
}

} // namespace orv::e2e
