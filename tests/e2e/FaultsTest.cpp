// The instrument misbehaving during a session, shown by the simulator's fault
// options: a connection that drops, an instrument that goes silent, and
// commands it refuses.  The window must end in the state the behaviour gives
// each case and the program must keep running.
#include "tests/e2e/E2eFixture.h"

namespace orv::e2e {
namespace {

using Faults = E2eTest;

TEST_F(Faults, DroppedConnectionEndsDisconnectedWithTheErrorBlink)
{
    struct Case {
        const char* name;
        const char* closeAfter; // commands answered before the simulator drops the connection
        bool acquiring;
    };
    // The adoption takes some 25 commands; then the keep-alive asks once a
    // second, or records go at five commands each.
    const Case cases[] = {
        {"idle: the keep-alive meets the dropped link", "28", false},
        {"acquiring: a record request meets the dropped link", "60", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pictures.reset();
        program.reset();
        launch({"--close-after", c.closeAfter});
        script([&](GuiScript& s) {
            ASSERT_TRUE(waitReady(s)) << traceText();
            logPictures(s, "ImageDisconnected");
            if (c.acquiring)
                start(s);
            ASSERT_TRUE(s.waitStable(
                [this] {
                    return !program->acquiring() && program->title() == "Orvento 3 Disconnected" &&
                           program->picture("ImageDisconnected") == 4;
                },
                300, 20000))
                << traceText();
            EXPECT_EQ(sim->countLines("connection dropped after the set number of commands"), 1) << traceText();
            EXPECT_GE(pictureChanges(s, 0, 4), 5) << "the picture blinks five times";
            if (c.acquiring)
                EXPECT_GE(sim->count("RM"), 1);
            s.sync([this] {
                EXPECT_TRUE(program->shown("ImageStart"));
                EXPECT_FALSE(program->widget("ImageStart")->isEnabled());
                EXPECT_FALSE(program->widget("TriggerBox")->isEnabled());
                // The link failed outright: no automatic attempts follow; a
                // click on the connect picture starts them again.
                EXPECT_FALSE(program->form().Timer5->enabled());
            });
        });
    }
}

TEST_F(Faults, SilentInstrumentTimesOutAndTheAttemptsReconnect)
{
    // The record is answered after 20 s, beyond the 15 s a record may take.
    launch({"--delay-reply", "RM=20000"});
    script([this](GuiScript& s) {
        ASSERT_TRUE(waitReady(s)) << traceText();
        start(s);
        ASSERT_TRUE(s.waitUntil([this] { return !program->acquiring(); }, 25000)) << traceText();
        EXPECT_FALSE(program->form().ScopeConnected);
        // The automatic attempts resume: the silent connection is closed and a
        // new one adopts the instrument again.
        ASSERT_TRUE(s.waitUntil([this] { return sim->countLines("client ") >= 2 && program->readyToAcquire(); }, 15000))
            << traceText();
        EXPECT_EQ(title(s).rfind("Orvento 3   ZEFA  SN:SIM-0000000001", 0), 0u) << title(s);
    });
}

TEST_F(Faults, RefusedCommandsLeaveTheProgramRunning)
{
    struct Case {
        const char* failCommand;
        const char* what;
        std::function<void(Faults&, GuiScript&)> check;
    };
    const Case cases[] = {
        {"SD=EP", "a refused configuration ends every attempt with \"CC\"; the attempts go on",
         [](Faults& t, GuiScript& s) {
             ASSERT_TRUE(s.waitUntil([&] { return t.sim->countLines("connection closed by \"CC\"") >= 2; }, kConnectMs))
                 << t.traceText();
             EXPECT_TRUE(inOrder(t.sim->codes(), {"IG", "SD", "CC", "IG", "SD", "CC"})) << t.traceText();
             EXPECT_EQ(t.title(s), "Orvento 3");
             EXPECT_FALSE(s.read<bool>([&] { return t.program->form().ScopeConnected; }));
         }},
        {"GN=EP", "a refused keep-alive keeps the connection",
         [](Faults& t, GuiScript& s) {
             ASSERT_TRUE(t.waitReady(s)) << t.traceText();
             const std::size_t mark = t.sim->lineCount();
             ASSERT_TRUE(s.waitUntil([&] { return t.sim->count("GN", mark) >= 2; }, 5000)) << t.traceText();
             EXPECT_TRUE(s.read<bool>([&] { return t.program->readyToAcquire(); }));
             EXPECT_EQ(t.title(s).rfind("Orvento 3   ZEFA", 0), 0u) << t.title(s);
             EXPECT_EQ(t.sim->countLines("client "), 1);
         }},
        {"GB=EP", "refused record chunks are dropped and acquisition goes on until Stop",
         [](Faults& t, GuiScript& s) {
             ASSERT_TRUE(t.waitReady(s)) << t.traceText();
             t.start(s);
             const int records = t.sim->count("RM");
             ASSERT_TRUE(s.waitUntil([&] { return t.sim->count("RM") >= records + 3; }, 10000)) << t.traceText();
             EXPECT_TRUE(s.read<bool>([&] { return t.program->acquiring(); }));
             EXPECT_EQ(s.read<std::size_t>([&] { return t.program->tracePoints(); }), 0u);
             ASSERT_TRUE(t.click(s, "ImageStop"));
             EXPECT_TRUE(s.waitUntil([&] { return t.program->readyToAcquire(); }, 10000));
         }},
        {"RM=EP", "a refused record disconnects and the attempts reconnect",
         [](Faults& t, GuiScript& s) {
             ASSERT_TRUE(t.waitReady(s)) << t.traceText();
             t.start(s);
             ASSERT_TRUE(s.waitUntil([&] { return !t.program->acquiring(); }, 10000)) << t.traceText();
             ASSERT_TRUE(s.waitUntil([&] { return t.sim->countLines("client ") >= 2 && t.program->readyToAcquire(); },
                                     kConnectMs))
                 << t.traceText();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failCommand) + ": " + c.what);
        pictures.reset();
        program.reset();
        launch({"--fail-command", c.failCommand});
        script([&](GuiScript& s) { c.check(*this, s); });
    }
}

} // namespace
} // namespace orv::e2e
