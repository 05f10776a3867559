/*
 * Checks the request-flag scheduler. Each servicer (record loop, roll loop, idle) has its own
 * ordered list of requests. Servicing runs the action of each raised flag in its servicer's list
 * order. A raised flag with no action ends up cleared. Actions may clear and then re-raise their
 * own flag to stay pending.
 */
#include "acquisition/Requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

TEST(RequestFlags, EachServicerTestsItsFlagsInItsOwnOrder)
{
    struct Case {
        Servicer who;
        std::vector<std::string> firstThree;
        std::string last;
        std::size_t size;
    };
    // Each servicer has a different list length: 20 for the record loop, 16 for the roll loop and
    // 22 for idle. The roll loop's list starts without SynchroCritical.
    const Case cases[] = {
        {Servicer::RecordLoop, {"SynchroCritical", "TPSChangeCritical", "Active_ChanlesChangeCritical"},
         "ButtonAutomotiveCritical", 20},
        {Servicer::RollLoop, {"TPSChangeCritical", "Active_ChanlesChangeCritical", "ScopeLabModeCritical"},
         "ButtonAutomotiveCritical", 16},
        {Servicer::Idle, {"SynchroCritical", "TPSChangeCritical", "Active_ChanlesChangeCritical"},
         "StartDemoCritical", 22},
    };
    for (const Case& c : cases) {
        const auto order = serviceOrder(c.who);
        ASSERT_EQ(order.size(), c.size);
        // Only the first three entries and the last entry are pinned, so a change in the middle of
        // a list is not caught here.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(requestName(order[i]), c.firstThree[i]);
        EXPECT_EQ(requestName(order.back()), c.last);
    }
    // The roll loop has no trigger requests: there is no trigger in that mode.
    for (Request r : serviceOrder(Servicer::RollLoop)) {
        EXPECT_NE(r, Request::SynchroCritical);
        EXPECT_NE(r, Request::PreTrigerCritical);
    }
}

TEST(RequestFlags, ServiceCallsRaisedActionsInOrderAndClearsFlagsWithoutAction)
{
    RequestFlags flags;
    std::vector<std::string> calls;
    flags.setAction(Request::PreTrigerCritical, [&] {
        flags.clear(Request::PreTrigerCritical);
        calls.push_back("pre");
    });
    flags.setAction(Request::SynchroCritical, [&] {
        flags.clear(Request::SynchroCritical);
        calls.push_back("sync");
        flags.raise(Request::SynchroCritical); // still busy: stays pending
    });
    flags.raise(Request::PreTrigerCritical);
    flags.raise(Request::SynchroCritical);
    flags.raise(Request::HelpCritical); // nothing can service it: dropped
    // The record loop's list puts SynchroCritical before PreTrigerCritical, so "sync" is recorded
    // first even though PreTrigerCritical was raised first. The call returns with the re-raised
    // flag still set, so one call is one pass.
    flags.service(Servicer::RecordLoop);
    EXPECT_EQ(calls, (std::vector<std::string>{"sync", "pre"}));
    EXPECT_TRUE(flags.raised(Request::SynchroCritical));
    EXPECT_FALSE(flags.raised(Request::HelpCritical));

    // The roll loop does not service the trigger flag.
    calls.clear();
    // SynchroCritical is still raised from the pass above, but the roll loop's list lacks it, so
    // no action runs.
    flags.service(Servicer::RollLoop);
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace orv
