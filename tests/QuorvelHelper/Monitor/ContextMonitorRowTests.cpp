#include <cstdint>
#include <map>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QuorvelHelper/Monitor/ContextMonitorRow.hpp"

namespace quorvel {
namespace {

using Key = ContextMonitorSort::Key;
using testing::ElementsAreArray;

ContextRecord context(std::int64_t id, std::string name, double lastActivity, std::optional<std::int64_t> project = {})
{
    ContextRecord record;
    record.id = id;
    record.name = std::move(name);
    record.lastActivityAt = Date(lastActivity);
    record.projectID = project;
    return record;
}

TEST(ContextMonitorRowTest, JoinsTheContextWithItsProjectDoingAndSpentTime)
{
    const std::vector<ProjectRecord> projects { { .id = 5, .name = "Atlas" } };
    const std::map<std::int64_t, double> seconds { { 1, 90 } };

    auto withLatest = context(1, "Report", 10, 5);
    withLatest.latest = "Writing the summary";
    withLatest.about = "Quarterly report";
    const auto first = ContextMonitorRow::make(withLatest, projects, seconds);
    EXPECT_EQ(first.doing, "Writing the summary");
    ASSERT_TRUE(first.project);
    EXPECT_EQ(first.projectSortKey, "Atlas");
    EXPECT_EQ(first.spentSeconds, 90);

    auto withoutLatest = context(2, "Mail", 10, 99); // a project the catalog does not list
    withoutLatest.about = "Answering mail";
    const auto second = ContextMonitorRow::make(withoutLatest, projects, seconds);
    EXPECT_EQ(second.doing, "Answering mail");
    EXPECT_FALSE(second.project);
    EXPECT_EQ(second.projectSortKey, "\U0010FFFF");
    EXPECT_EQ(second.spentSeconds, std::nullopt);
    EXPECT_EQ(second.spentSortValue(), -1);
}

TEST(ContextMonitorRowTest, SortsByTheChosenKeyThenNewestActivityThenHigherId)
{
    const std::vector<ProjectRecord> projects { { .id = 1, .name = "Beta" }, { .id = 2, .name = "Alpha" } };
    const std::map<std::int64_t, double> seconds { { 1, 0 }, { 2, 300 }, { 3, 60 } };
    const std::vector<ContextRecord> contexts { context(1, "b", 100, 1), context(2, "a", 200),
        context(3, "Zeta", 100, 2), context(4, "Ärger", 100) };
    std::vector<ContextMonitorRow> rows;
    for (const ContextRecord& record : contexts)
        rows.push_back(ContextMonitorRow::make(record, projects, seconds));

    struct Case {
        std::vector<ContextMonitorSort> order;
        std::vector<std::int64_t> ids;
    };
    const std::vector<Case> cases {
        { ContextMonitorSort::initialOrder(), { 2, 4, 3, 1 } }, // equal times: the higher id first
        { { ContextMonitorSort::firstClick(Key::name) }, { 3, 2, 1, 4 } }, // code points, not the locale
        { { ContextMonitorSort::firstClick(Key::project) }, { 3, 1, 2, 4 } }, // no project last
        { { { Key::project, false } }, { 2, 4, 1, 3 } }, // ...and first when descending
        { { ContextMonitorSort::firstClick(Key::spentTime) }, { 2, 3, 1, 4 } }, // 0 before none
        { { { Key::spentTime, true } }, { 4, 1, 3, 2 } },
    };
    for (const Case& test : cases) {
        auto sorted = rows;
        sortContextMonitorRows(sorted, test.order);
        std::vector<std::int64_t> ids;
        for (const auto& row : sorted)
            ids.push_back(row.id());
        EXPECT_THAT(ids, ElementsAreArray(test.ids)) << static_cast<int>(test.order.front().key);
    }
}

} // namespace
} // namespace quorvel
