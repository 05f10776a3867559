/*
 * Runs two event loops through the same timer, wait and message calls. One is a virtual loop whose
 * clock moves only when the test advances it, so tick times can be checked exactly. The other is a
 * poll-based loop on real time, where only a lower bound can be checked. The tests cover timer
 * order, a timer destroying itself, msdelay still running messages, scheduled actions, and a
 * readable socket ending a wait early.
 */
#include "platform/posix/PollEventLoop.h"
#include "platform/testing/VirtualEventLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using namespace orv;

// The 50 ms timer ticks at 50 and 100 within the first 120 ms. After it is disabled, the next 1000
// ms bring only the 600 ms tick, which switches itself off. That leaves the clock at 120 + 1000 =
// 1120.
TEST(VirtualEventLoop, TimersTickOnVirtualTimeInCreationOrder)
{
    VirtualEventLoop loop;
    std::vector<std::string> log;
    auto fast = loop.createTimer(50);
    auto slow = loop.createTimer(600);
    fast->setOnTick([&] { log.push_back("50@" + std::to_string(loop.tickCount())); });
    slow->setOnTick([&] {
        log.push_back("600@" + std::to_string(loop.tickCount()));
        slow->setEnabled(false); // a one-shot, as the start-up timer is used
    });
    fast->setEnabled(true);
    slow->setEnabled(true);
    loop.advance(120);
    fast->setEnabled(false);
    loop.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"50@50", "50@100", "600@600"}));
    EXPECT_EQ(loop.tickCount(), 1120u);
}

TEST(VirtualEventLoop, TimerMayDestroyItselfFromItsTick)
{
    VirtualEventLoop loop;
    auto t = loop.createTimer(10);
    int ticks = 0;
    // Resetting the only handle inside its own callback must not crash the loop. A single tick
    // over 100 ms shows the destroyed timer never fires again.
    t->setOnTick([&] { ++ticks; t.reset(); });
    t->setEnabled(true);
    loop.advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST(VirtualEventLoop, MsdelayProcessesMessagesAndTakesAtLeastTheDelay)
{
    VirtualEventLoop loop;
    int posted = 0;
    loop.post([&] { ++posted; });
    msdelay(loop, 0);
    EXPECT_EQ(posted, 1); // msdelay(0) still handles pending messages once

    int ticks = 0;
    auto t = loop.createTimer(10);
    t->setOnTick([&] { ++ticks; });
    t->setEnabled(true);
    const auto t0 = loop.tickCount();
    // A 10 ms timer must tick at least 10 times during a 100 ms delay. So msdelay has to let the
    // clock pass through each timer's due time, not just wait out the total.
    msdelay(loop, 100);
    EXPECT_GE(loop.tickCount() - t0, 100u);
    EXPECT_GE(ticks, 10); // timers keep running inside the delay
}

TEST(VirtualEventLoop, ScriptedActionsRunAtTheirTime)
{
    VirtualEventLoop loop;
    std::uint64_t ranAt = 0;
    loop.at(1800, [&] { ranAt = loop.tickCount(); });
    // runUntil returns true because its predicate becomes true before the 5000 ms limit. The
    // action scheduled at 1800 must see the clock at exactly 1800.
    EXPECT_TRUE(loop.runUntil([&] { return ranAt != 0; }, 5000));
    EXPECT_EQ(ranAt, 1800u);
}

TEST(VirtualEventLoop, ReadableSocketEndsAWaitWithoutAdvancingTime)
{
    VirtualEventLoop loop;
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ASSERT_EQ(write(sv[1], "x", 1), 1);
    // One byte is already pending on sv[0], so the 250 ms wait returns at once and the virtual
    // clock stays at 0.
    loop.waitForActivity(sv[0], 250);
    EXPECT_EQ(loop.tickCount(), 0u);
    close(sv[0]);
    close(sv[1]);
}

TEST(PollEventLoop, WaitSleepsUntilTheTimerIsDue)
{
    PollEventLoop loop;
    int ticks = 0;
    auto t = loop.createTimer(20);
    t->setOnTick([&] { ++ticks; });
    t->setEnabled(true);
    // With fd -1 and a 1000 ms cap, waitForActivity sleeps until the timer is due, and
    // processMessages then runs the tick. The loop stops at the first tick, by which time at least
    // 20 ms have passed.
    while (ticks == 0) {
        loop.waitForActivity(-1, 1000);
        loop.processMessages();
    }
    EXPECT_GE(loop.tickCount(), 20u);
}
