#include "ContextCore/Day/AppSiteUsage.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/SecondSpans.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using AppSiteUsage::Entry;
using AppSiteUsage::Frame;
using AppSiteUsage::Item;
using test::span;
using testing::ElementsAre;
using testing::IsEmpty;

Frame app(double time, std::int64_t id) { return { Date(time), id, {} }; }
Frame hosts(double time, std::vector<std::int64_t> ids, std::optional<std::int64_t> appID = std::nullopt)
{
    return { Date(time), appID, std::move(ids) };
}
Entry entry(Item item, double seconds, double firstTime)
{
    return { item, seconds, Date(firstTime) };
}
TEST(AppSiteUsageTest, WorkedExample)
{
    const test::WallClock clock("UTC");
    const auto at = [&](int minute, int second) { return clock(2026, 3, 5, minute == 59 ? 9 : 10, minute, second); };
    constexpr std::int64_t appA = 1, appB = 2, appC = 3, h1 = 11, h2 = 12;
    const std::vector<Frame> frames {
        { at(59, 55), appA, {} },
        { at(0, 0), appA, {} },
        { at(0, 5), appA, { h1, h1, h2 } },
        { at(0, 15), appB, {} },
        { at(0, 30), appC, {} },
    };
    EXPECT_THAT(AppSiteUsage::entries(frames, { at(0, 0), at(0, 20) }, 120),
        ElementsAre(Entry { Item::host(h1), 10, at(0, 5) }, Entry { Item::host(h2), 10, at(0, 5) },
            Entry { Item::app(appA), 5, at(0, 0) }, Entry { Item::app(appB), 5, at(0, 15) }));
}

TEST(AppSiteUsageTest, SpanBoundsAndGaps)
{
    EXPECT_THAT(AppSiteUsage::entries({}, span(0, 100), 120), IsEmpty());
    const std::vector<Frame> frames { app(0, 1), app(10, 2), app(130, 3), app(251, 4), app(260, 5) };
    EXPECT_THAT(AppSiteUsage::entries(frames, span(300, 400), 120), IsEmpty());
    EXPECT_THAT(AppSiteUsage::entries(frames, span(0, 10), 120), ElementsAre(entry(Item::app(1), 10, 0)));
    // A gap of exactly the limit counts, a longer one credits nothing but keeps the entry, and the
    // list's last frame is worth nothing.
    EXPECT_THAT(AppSiteUsage::entries(frames, span(0, 1000), 120),
        ElementsAre(entry(Item::app(2), 120, 10), entry(Item::app(1), 10, 0), entry(Item::app(4), 9, 251),
            entry(Item::app(3), 0, 130), entry(Item::app(5), 0, 260)));
    // A frame whose next frame lies past the span's end counts up to the end only.
    EXPECT_THAT(AppSiteUsage::entries(frames, span(5, 50), 120), ElementsAre(entry(Item::app(2), 40, 10)));
}

TEST(AppSiteUsageTest, HostsTakeTheFramesWorthFromItsApp)
{
    const std::vector<Frame> frames { hosts(0, { 7, 8, 7 }, 1), app(10, 1), hosts(20, { 7 }), app(30, 2) };
    EXPECT_THAT(AppSiteUsage::entries(frames, span(0, 30), 120),
        ElementsAre(entry(Item::host(7), 20, 0), entry(Item::host(8), 10, 0), entry(Item::app(1), 10, 10)));
}

TEST(AppSiteUsageTest, TiesFallBackToFirstTimeThenAppsBeforeHostsThenId)
{
    const std::vector<Frame> frames { hosts(0, { 9, 4 }, 1), app(10, 1), app(20, 3), app(30, 2), app(40, 0) };
    EXPECT_THAT(AppSiteUsage::entries(frames, span(0, 40), 120),
        ElementsAre(entry(Item::host(4), 10, 0), entry(Item::host(9), 10, 0), entry(Item::app(1), 10, 10),
            entry(Item::app(3), 10, 20), entry(Item::app(2), 10, 30)));
    const std::vector<Frame> sameTime { hosts(0, { 2 }), app(0, 5), app(0, 3), app(10, 0) };
    EXPECT_THAT(AppSiteUsage::entries(sameTime, span(0, 10), 120),
        ElementsAre(entry(Item::app(3), 10, 0), entry(Item::app(5), 0, 0), entry(Item::host(2), 0, 0)));
}

TEST(AppSiteUsageTest, MergingSumsSecondsAndKeepsTheEarliestFirstTime)
{
    const std::vector<std::vector<Entry>> lists {
        { entry(Item::app(1), 30, 100), entry(Item::host(2), 10, 50) },
        {},
        { entry(Item::host(2), 25, 20), entry(Item::app(3), 35, 300) },
    };
    EXPECT_THAT(AppSiteUsage::merged(lists),
        ElementsAre(entry(Item::host(2), 35, 20), entry(Item::app(3), 35, 300), entry(Item::app(1), 30, 100)));
    const std::vector<std::vector<Entry>> empty { {}, {} };
    EXPECT_THAT(AppSiteUsage::merged(empty), IsEmpty());
}

} // namespace
} // namespace quorvel
