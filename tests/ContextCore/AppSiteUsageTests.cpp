#include "ContextCore/AppSiteUsage.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace AppSiteUsage;
using testing::ElementsAre;
using testing::IsEmpty;

Frame frame(double time, std::optional<std::int64_t> app, std::vector<std::int64_t> hosts = {})
{
    return {Date(time), app, std::move(hosts)};
}

TEST(AppSiteUsageTest, WorkedExample)
{
    // 09:59:55 … 10:00:30 as seconds 995 … 1030, span 1000–1020.
    const std::vector<Frame> frames = {frame(995, 1), frame(1000, 1), frame(1005, 1, {11, 11, 12}), frame(1015, 2),
        frame(1030, 3)};
    EXPECT_THAT(entries(frames, {Date(1000), Date(1020)}, 120),
        ElementsAre(Entry {Item::host(11), 10, Date(1005)}, Entry {Item::host(12), 10, Date(1005)},
            Entry {Item::app(1), 5, Date(1000)}, Entry {Item::app(2), 5, Date(1015)}));
}

TEST(AppSiteUsageTest, EdgesOfSpanAndGap)
{
    EXPECT_THAT(entries({}, {Date(0), Date(10)}, 120), IsEmpty());
    EXPECT_THAT(entries({frame(20, 1)}, {Date(0), Date(10)}, 120), IsEmpty());
    // At the start counted, at the end not; the last frame is worth 0 but has its entry.
    EXPECT_THAT(entries({frame(0, 1), frame(10, 2)}, {Date(0), Date(10)}, 120),
        ElementsAre(Entry {Item::app(1), 10, Date(0)}));
    EXPECT_THAT(entries({frame(0, 1), frame(5, 2)}, {Date(0), Date(10)}, 120),
        ElementsAre(Entry {Item::app(1), 5, Date(0)}, Entry {Item::app(2), 0, Date(5)}));
    // A gap of the limit counts, a longer one gives 0 but keeps the entry.
    EXPECT_THAT(entries({frame(0, 1), frame(120, 1), frame(240.5, 2)}, {Date(0), Date(1000)}, 120),
        ElementsAre(Entry {Item::app(1), 120, Date(0)}, Entry {Item::app(2), 0, Date(240.5)}));
    // Frames without app or hosts credit nothing.
    EXPECT_THAT(entries({frame(0, std::nullopt), frame(5, std::nullopt)}, {Date(0), Date(10)}, 120), IsEmpty());
}

TEST(AppSiteUsageTest, TiesFallBackToFirstTimeThenAppsBeforeHostsThenIds)
{
    const std::vector<Frame> frames = {frame(0, 7, {3}), frame(5, 2), frame(10, 1), frame(15, 4, {})};
    EXPECT_THAT(entries(frames, {Date(0), Date(15)}, 120),
        ElementsAre(Entry {Item::host(3), 5, Date(0)}, Entry {Item::app(2), 5, Date(5)},
            Entry {Item::app(1), 5, Date(10)}));
    EXPECT_TRUE(Item::app(9) < Item::host(1));
}

TEST(AppSiteUsageTest, MergedSumsSecondsAndKeepsTheEarliestFirstTime)
{
    const std::vector<Entry> first = {{Item::app(1), 10, Date(50)}, {Item::host(2), 4, Date(60)}};
    const std::vector<Entry> second = {{Item::app(1), 5, Date(20)}};
    EXPECT_THAT(merged({first, {}, second}),
        ElementsAre(Entry {Item::app(1), 15, Date(20)}, Entry {Item::host(2), 4, Date(60)}));
    EXPECT_THAT(merged({{}, {}}), IsEmpty());
}

} // namespace
} // namespace quorvel
