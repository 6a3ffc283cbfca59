#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Day/DaySnapshot.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

ContextRecord context(std::int64_t id, ContextProductivity productivity)
{
    ContextRecord record;
    record.id = id;
    record.productivity = productivity;
    return record;
}

ActivityRecord activity(std::int64_t id, std::optional<std::int64_t> contextID, double start, double end)
{
    ActivityRecord record;
    record.id = id;
    record.contextID = contextID;
    record.start = Date(start);
    record.end = Date(end);
    return record;
}

TEST(DaySnapshot, EmptyByDefault)
{
    const DaySnapshot snapshot;
    EXPECT_THAT(snapshot.contexts, IsEmpty());
    EXPECT_THAT(snapshot.frames, IsEmpty());
    EXPECT_EQ(snapshot.analyzedUntil, std::nullopt);
    EXPECT_EQ(snapshot.recordedIntervals, std::nullopt);
    EXPECT_EQ(snapshot.activityAppSites, std::nullopt);
    EXPECT_THAT(snapshot.workSpans({ { 4, { Date(0), Date(10) } } }), IsEmpty());
}

TEST(DaySnapshot, WorkSpansKeepActivitiesThenPiecesOfKnownContexts)
{
    DaySnapshot snapshot;
    snapshot.contexts
        = { { 1, context(1, ContextProductivity::productive) }, { 2, context(2, ContextProductivity::unproductive) } };
    snapshot.activities = {
        activity(10, 1, 100, 200),
        activity(11, std::nullopt, 200, 300), // unlinked
        activity(12, 9, 300, 400), // merged away: not in the snapshot
        activity(13, 2, 400, 500),
    };
    const std::vector<ProvisionalPiece> pieces { { 2, { Date(150), Date(250) } }, { 9, { Date(600), Date(700) } } };
    EXPECT_THAT(snapshot.workSpans(pieces),
        ElementsAre(HourlyUsage::Span { Date(100), Date(200), false }, HourlyUsage::Span { Date(400), Date(500), true },
            HourlyUsage::Span { Date(150), Date(250), true }));
}

TEST(DaySnapshot, NamesOfAppsAndHosts)
{
    DaySnapshot snapshot;
    snapshot.apps = { { 1, { "com.apple.Terminal", "Terminal" } }, { 2, { "org.example.tool", std::nullopt } },
        { 3, { "org.example.blank", "" } } };
    snapshot.hosts = { { 5, { "github.com", std::nullopt, std::nullopt } } };
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::app(1)), "Terminal");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::app(2)), "org.example.tool");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::app(3)), "");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::host(5)), "github.com");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::host(1)), "");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::app(5)), "");
}

TEST(HostRecord, EqualityCoversIconAndCheckTime)
{
    const HostRecord plain { "a.com", std::nullopt, std::nullopt };
    EXPECT_NE(plain, (HostRecord { "a.com", std::nullopt, Date(5) }));
    EXPECT_NE(plain, (HostRecord { "a.com", Bytes {}, std::nullopt }));
    EXPECT_EQ((HostRecord { "a.com", Bytes { 1, 2 }, Date(5) }), (HostRecord { "a.com", Bytes { 1, 2 }, Date(5) }));
}

} // namespace
} // namespace quorvel
