#include "ContextCore/DaySnapshot.hpp"

#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using HourlyUsage::Span;
using testing::ElementsAre;
using testing::IsEmpty;

ContextRecord context(std::int64_t id, ContextProductivity productivity)
{
    ContextRecord record;
    record.id = id;
    record.productivity = productivity;
    record.name = "Context " + std::to_string(id);
    return record;
}

ActivityRecord activity(std::int64_t id, double start, double end, std::optional<std::int64_t> contextID)
{
    ActivityRecord record;
    record.id = id;
    record.start = Date(start);
    record.end = Date(end);
    record.contextID = contextID;
    return record;
}

TEST(DaySnapshotTest, WorkSpansOfHeldContextsActivitiesFirst)
{
    DaySnapshot snapshot;
    EXPECT_THAT(snapshot.workSpans(std::vector<ProvisionalPiece> { { 1, { Date(0), Date(10) } } }), IsEmpty());

    snapshot.contexts = { { 1, context(1, ContextProductivity::productive) },
        { 2, context(2, ContextProductivity::unproductive) } };
    snapshot.activities = { activity(10, 100, 200, 1), activity(11, 150, 300, 2), activity(12, 300, 400, std::nullopt),
        activity(13, 400, 500, 9) };
    const std::vector<ProvisionalPiece> pieces { { 2, { Date(120), Date(180) } }, { 9, { Date(600), Date(700) } } };
    EXPECT_THAT(snapshot.workSpans(pieces),
        ElementsAre(Span { Date(100), Date(200), false }, Span { Date(150), Date(300), true },
            Span { Date(120), Date(180), true }));
}

TEST(DaySnapshotTest, NamesOfAppsAndHosts)
{
    DaySnapshot snapshot;
    snapshot.apps = { { 1, { "com.example.editor", "Editor" } }, { 2, { "com.example.unnamed", std::nullopt } },
        { 3, { "com.example.blank", "" } } };
    snapshot.hosts = { { 5, { "docs.example.org", std::nullopt, std::nullopt } } };
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::app(1)), "Editor");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::app(2)), "com.example.unnamed");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::app(3)), "");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::app(5)), "");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::host(5)), "docs.example.org");
    EXPECT_EQ(snapshot.name(AppSiteUsage::Item::host(1)), "");

    const HostRecord checked { "docs.example.org", std::nullopt, Date(5) };
    EXPECT_NE(snapshot.hosts.at(5), checked);
}

TEST(ContextRecordTest, DerivedValues)
{
    ContextRecord record;
    record.about = "About";
    EXPECT_EQ(record.latestOrAbout(), "About");
    record.latest = " ";
    EXPECT_EQ(record.latestOrAbout(), " ");
    EXPECT_TRUE(record.isOpen());
    EXPECT_TRUE(record.hasDetectedName());
    record.isNameSetByUser = true;
    EXPECT_FALSE(record.hasDetectedName());
    record.isNameSetByUser = false;
    record.isDetected = false;
    EXPECT_FALSE(record.hasDetectedName());
    record.status = ContextStatus::closed;
    EXPECT_FALSE(record.isOpen());
}

} // namespace
} // namespace quorvel
