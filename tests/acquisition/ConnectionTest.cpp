/*
 * Drives the form against the simulator to check how it connects: identifying and configuring the
 * instrument, the keep-alive, retries and questions when nothing answers, rejected greetings, a
 * damaged calibration, a user disconnect, a failing link and a deferred request. Each test counts
 * virtual milliseconds on the fixture's loop, so the timing assertions are exact apart from small
 * tolerances.
 */
#include "tests/acquisition/ScopeFormFixture.h"
#include "tests/support/LoopbackPort.h"

namespace orv::testing {

// The tests use this port where every connection attempt is meant to fail.
std::uint16_t ScopeFormFixture::deadPort() { return unusedLoopbackPort(); }

namespace {

using Connection = ScopeFormFixture;

TEST_F(Connection, AdoptsTheInstrumentAndKeepsTheLinkAlive)
{
    sim::SimOptions options;
    options.instrument.serial = "SN12345678ABCD";
    ASSERT_TRUE(connectToSimulator(options));

    // rfind at position 0 checks only the prefix, because the caption can carry more after the
    // serial, such as the blinking dot.
    EXPECT_EQ(form->controls.windowCaption.rfind("Orvento 3   ZEFA  SN:SN12345678ABCD", 0), 0u)
        << form->controls.windowCaption;
    EXPECT_EQ(form->controls.picture("ImageDisconnected"), 1);
    EXPECT_EQ(form->controls.hint("ImageDisconnected"), "Disconnect");
    EXPECT_TRUE(form->Timer6->enabled());
    EXPECT_FALSE(form->Timer5->enabled());
    EXPECT_EQ(form->MyScopeType, "ZEFA");

    // Identification, the default configuration, then the calibration.
    const auto codes = commandsSince(0);
    // Requires at least ten commands; the identification and default setup must come in exactly
    // this order.
    const std::vector<std::string> head(codes.begin(), codes.begin() + 10);
    EXPECT_EQ(head, (std::vector<std::string>{"IG", "BG", "SM", "SC", "SD", "SS", "SY", "SB", "SP", "ST"}));
    EXPECT_NE(std::find(codes.begin(), codes.end(), "GC"), codes.end());

    // Idle: one keep-alive request per second, and a dot blinks in the caption.
    const std::size_t before = sim->received().size();
    const std::string caption = form->controls.windowCaption;
    // 3100 ms span three one-second keep-alive ticks with margin, and nothing else may be sent in
    // between.
    loop.advance(3100);
    EXPECT_EQ(commandsSince(before), (std::vector<std::string>{"GN", "GN", "GN"}));
    EXPECT_NE(form->controls.windowCaption, caption);
}

TEST_F(Connection, UnreachableInstrumentAsksAfterEverySecondFailure)
{
    // The answers are used in order: Ok to the first question keeps retrying, and Cancel to the
    // second switches to the demo source.
    dialogs.answers = {DialogButton::Ok, DialogButton::Cancel};
    createForm(deadPort());
    ASSERT_TRUE(loop.runUntil([this] { return dialogs.asked.size() == 2; }, 30000));

    // Start-up 1 s after creation, then an attempt every 1.8 s: the first
    // question follows the second failed attempt, the next one two attempts later.
    ASSERT_EQ(dialogs.askedAt.size(), 2u);
    // The first question is expected at 1000 + 2 × 1800 = 4600 ms, within 120 ms.
    EXPECT_NEAR(static_cast<double>(dialogs.askedAt[0]), 1000 + 2 * 1800, 120);
    EXPECT_NEAR(static_cast<double>(dialogs.askedAt[1] - dialogs.askedAt[0]), 2 * 1800, 120);
    EXPECT_EQ(dialogs.asked[0], form->texts.msgResetPower);

    // Cancel switched to the demo source at once.
    EXPECT_TRUE(form->DemoMode);
    EXPECT_TRUE(form->ScopeConnected);
    EXPECT_TRUE(form->controls.visible("LabelDemo"));
    EXPECT_TRUE(form->chChecked(1));
    EXPECT_FALSE(form->chChecked(2));
    EXPECT_EQ(form->disp.XGrid, 10);
    EXPECT_EQ(form->disp.YGrid, 10.0);
    EXPECT_FALSE(form->Timer6->enabled());
    EXPECT_EQ(form->controls.windowCaption, "Orvento 3   ZEFA  SN:DEMO MODE");
}

TEST_F(Connection, GreetingProblemsCloseAndRetryWithoutAsking)
{
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        sim::SimOptions options;
        options.faults.noGreeting = variant == 0;
        options.faults.greetingWithoutMarker = variant == 1;
        startSimulator(options);
        createForm(sim->port());
        // 6500 ms cover the start-up and three attempts; at least two accepted connections prove
        // the retries, and no "IG" shows that nothing is sent before a valid greeting.
        loop.advance(1000 + 3 * 1800 + 100);
        EXPECT_FALSE(form->ScopeConnected);
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_GE(sim->connectionsAccepted(), 2);
        EXPECT_EQ(sim->count("IG"), 0);
        // Both are reset so the next variant starts from a new form and a new simulator.
        form.reset();
        sim.reset();
    }
}

TEST_F(Connection, DamagedCalibrationEndsDisconnectedWithoutRetrying)
{
    sim::SimOptions options;
    options.instrument.badCalibration = true;
    startSimulator(options);
    createForm(sim->port());
    ASSERT_TRUE(loop.runUntil([this] { return sim->count("GC") == 1; }, 20000));
    // Three more seconds with "GC" still counted once and Timer5 off show that no retry followed.
    loop.advance(3000);
    EXPECT_FALSE(form->ScopeConnected);
    EXPECT_EQ(form->controls.windowCaption, "Orvento 3 Disconnected");
    EXPECT_EQ(form->controls.picture("ImageDisconnected"), 4);
    EXPECT_FALSE(form->Timer5->enabled());
    EXPECT_EQ(sim->count("GC"), 1);
}

TEST_F(Connection, UserDisconnectSendsCloseAndStaysDisconnected)
{
    ASSERT_TRUE(connectToSimulator());
    click("ImageDisconnected");
    EXPECT_FALSE(form->ScopeConnected);
    EXPECT_EQ(sim->received().back().code, "CC");
    loop.advance(5000);
    EXPECT_FALSE(form->ScopeConnected);
    EXPECT_FALSE(form->Timer5->enabled());
    EXPECT_EQ(form->controls.picture("ImageDisconnected"), 4);
}

TEST_F(Connection, KeepAliveTransportFailureBlinksAndDisconnects)
{
    ASSERT_TRUE(connectToSimulator());
    // Stopping closes both the client and the listener, so the next keep-alive fails; 2500 ms
    // cover at least two ticks.
    sim->stop(); // the cable is pulled
    loop.advance(2500);
    EXPECT_FALSE(form->ScopeConnected);
    EXPECT_EQ(form->controls.windowCaption, "Orvento 3 Disconnected");
    EXPECT_EQ(form->controls.picture("ImageDisconnected"), 4);
}

TEST_F(Connection, KeepAliveServicesADeferredRequestWithinASecond)
{
    ASSERT_TRUE(connectToSimulator());
    // A timebase change arriving in the middle of a transaction defers itself.
    form->link.Critical = true;
    mouseDown("ImageTimePlus");
    form->link.Critical = false;
    EXPECT_TRUE(form->requests.raised(Request::TPSChangeCritical));
    const std::size_t before = sim->received().size();
    loop.advance(1100);
    EXPECT_FALSE(form->requests.raised(Request::TPSChangeCritical));
    const auto codes = commandsSince(before);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "SS"), codes.end());
    EXPECT_EQ(form->Scope.TPS.TPSIndex, 8);
}

} // namespace
} // namespace orv::testing
