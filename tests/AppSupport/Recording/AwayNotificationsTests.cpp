#include "AppSupport/Recording/AwayNotifications.hpp"

#include "tests/support/Coroutines.hpp"
#include "tests/support/ManualAwayEvents.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

namespace quorvel {
namespace {

using AwayReason = AwayTime::Reason;
using EventKind = AwayEvent::Kind;
using testing::ElementsAre;
using testing::Pair;

using test::ManualAwayEvents;

TEST(AwayNotifications, ReportsTheChosenReasonsWithTheirAwayFlag)
{
    boost::asio::io_context context;
    ManualAwayEvents source;
    std::vector<std::pair<AwayReason, bool>> reported;
    auto observation
        = AwayNotifications::observe(source, { AwayReason::sleep, AwayReason::screenLock, AwayReason::inactive },
            context.get_executor(), [&](AwayReason reason, bool away) { reported.emplace_back(reason, away); });
    ASSERT_TRUE(observation);
    EXPECT_EQ(source.listeners.at(0)->kinds, (std::set<EventKind> { EventKind::sleep, EventKind::screenLock }));

    for (const AwayEvent event : { AwayEvent { EventKind::sleep, true }, AwayEvent { EventKind::displaySleep, true },
             AwayEvent { EventKind::sleep, false }, AwayEvent { EventKind::screenLock, true },
             AwayEvent { EventKind::screenSaver, true }, AwayEvent { EventKind::screenLock, false } })
        source.fire(event);
    test::runReady(context);
    EXPECT_THAT(reported,
        ElementsAre(Pair(AwayReason::sleep, true), Pair(AwayReason::sleep, false), Pair(AwayReason::screenLock, true),
            Pair(AwayReason::screenLock, false)));
}

TEST(AwayNotifications, AllFourReasonsMapToTheirSources)
{
    boost::asio::io_context context;
    ManualAwayEvents source;
    std::vector<std::pair<AwayReason, bool>> reported;
    auto observation = AwayNotifications::observe(source,
        { AwayReason::sleep, AwayReason::displaySleep, AwayReason::screenLock, AwayReason::screenSaver },
        context.get_executor(), [&](AwayReason reason, bool away) { reported.emplace_back(reason, away); });
    source.fire({ EventKind::displaySleep, true });
    source.fire({ EventKind::screenSaver, false });
    test::runReady(context);
    EXPECT_THAT(reported, ElementsAre(Pair(AwayReason::displaySleep, true), Pair(AwayReason::screenSaver, false)));
}

TEST(AwayNotifications, NoReasonWithASourceObservesNothing)
{
    boost::asio::io_context context;
    ManualAwayEvents source;
    EXPECT_FALSE(AwayNotifications::observe(source, {}, context.get_executor(), [](AwayReason, bool) {}));
    EXPECT_FALSE(
        AwayNotifications::observe(source, { AwayReason::inactive }, context.get_executor(), [](AwayReason, bool) {}));
    EXPECT_TRUE(source.listeners.empty());
}

} // namespace
} // namespace quorvel
