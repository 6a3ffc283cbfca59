#include "ContextCore/Day/ContextRowOrder.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

TEST(ContextRowOrderTest, RawValues)
{
    EXPECT_EQ(ContextRowOrder::fromRawValue("recent"), ContextRowOrder::recent);
    EXPECT_EQ(ContextRowOrder::fromRawValue("firstStarted"), ContextRowOrder::firstStarted);
    EXPECT_EQ(ContextRowOrder::fromRawValue("Recent"), std::nullopt);
    EXPECT_EQ(ContextRowOrder::fromRawValue(""), std::nullopt);
    EXPECT_EQ(ContextRowOrder(ContextRowOrder::firstStarted).rawValue(), "firstStarted");
    EXPECT_EQ(ContextRowOrder::allCases()[0], ContextRowOrder::recent);
}

TEST(ContextListingTest, OrdersByRecencyOrAsGiven)
{
    const std::map<std::int64_t, Date> latest { { 5, Date(500) }, { 3, Date(700) }, { 8, Date(700) }, { 1, Date(100) } };
    const std::vector<std::int64_t> ids { 5, 3, 5, 9, 8, 1, 12 };
    EXPECT_THAT(ContextListing::ordered(ids, ContextRowOrder::firstStarted, latest), ElementsAre(5, 3, 5, 9, 8, 1, 12));
    EXPECT_THAT(ContextListing::ordered(ids, ContextRowOrder::recent, latest), ElementsAre(8, 3, 5, 1, 12, 9));
    EXPECT_THAT(ContextListing::mostRecentFirst(std::vector<std::int64_t> { 5, 3, 5 }, latest), ElementsAre(3, 5));
    EXPECT_THAT(ContextListing::ordered({}, ContextRowOrder::recent, latest), IsEmpty());
    EXPECT_THAT(ContextListing::ordered({}, ContextRowOrder::firstStarted, latest), IsEmpty());
}

TEST(ContextRowOrderTest, LastEnds)
{
    const Date dayEnd(1000);
    const std::map<std::int64_t, std::vector<Date>> activityEnds { { 1, { Date(900), Date(1200), Date(300) } },
        { 2, { Date(400) } }, { 3, {} }, { 4, { Date(200) } } };
    const std::vector<ProvisionalPiece> pieces { { 1, { Date(1000), Date(1300) } }, { 2, { Date(100), Date(300) } },
        { 5, { Date(100), Date(600) } }, { 5, { Date(700), Date(650) } } };
    EXPECT_THAT(ContextRowOrder::lastEnds(activityEnds, pieces, dayEnd),
        ElementsAre(Pair(1, Date(1300)), Pair(2, Date(400)), Pair(4, Date(200)), Pair(5, Date(650))));
    EXPECT_THAT(ContextRowOrder::lastEnds(activityEnds, {}, dayEnd),
        ElementsAre(Pair(1, Date(1000)), Pair(2, Date(400)), Pair(4, Date(200))));
}

} // namespace
} // namespace quorvel
