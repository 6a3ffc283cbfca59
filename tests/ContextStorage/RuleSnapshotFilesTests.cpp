#include "ContextStorage/RuleSnapshotFiles.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Resolved = AppLanguage::Resolved;
using Names = std::vector<std::string>;

const Date januaryMorning(1'738'315'800); // 2025-01-31 09:30:00 UTC

ContextRule rule(std::string prompt)
{
    ContextRule custom = ContextRule::newCustom("C1", Resolved::english);
    custom.prompt = std::move(prompt);
    return custom;
}

RuleSnapshot snapshotOf(std::vector<ContextRule> rules, Date at = januaryMorning)
{
    return RuleSnapshot(rules, {}, Resolved::english, "1.0", at);
}

void write(const fs::path& file, std::string_view text)
{
    std::ofstream(file, std::ios::binary) << text;
}

class RuleSnapshotFilesTest : public testing::Test {
protected:
    RuleSnapshot seed() const { return snapshotOf({ rule("seed {{attach}}") }, Date(0)); }

    std::vector<std::string> record(const RuleSnapshot& snapshot)
    {
        return RuleSnapshotFiles::record(
            snapshot,
            [this] {
                ++seedCalls;
                return seed();
            },
            folder);
    }

    test::TemporaryDirectory root;
    fs::path folder = root / "support" / RuleSnapshot::folder;
    int seedCalls = 0;
};

TEST_F(RuleSnapshotFilesTest, FirstRecordingWritesTheSeedOneSecondEarlier)
{
    const auto current = snapshotOf({ rule("current {{attach}}") });
    const auto written = record(current);
    const Names expected { "20250131-092959-" + seed().id + ".json", "20250131-093000-" + current.id + ".json" };
    EXPECT_EQ(written, expected);
    EXPECT_EQ(RuleSnapshotFiles::names(folder), expected);
    EXPECT_EQ(seedCalls, 1);
    EXPECT_EQ(test::modeOf(folder), 0700u);
    EXPECT_EQ(test::modeOf(folder / expected[1]), 0600u);
    EXPECT_EQ(RuleSnapshotFiles::snapshot(current.id, folder), current);
    EXPECT_EQ(RuleSnapshotFiles::snapshot(seed().id, folder)->savedAt, januaryMorning.adding(-1));
}

TEST_F(RuleSnapshotFilesTest, RulesEqualToTheSeedWriteTheSeedOnly)
{
    EXPECT_EQ(record(snapshotOf({ rule("seed {{attach}}") })), Names { "20250131-092959-" + seed().id + ".json" });
}

TEST_F(RuleSnapshotFilesTest, IdenticalRulesWriteNothing)
{
    record(snapshotOf({ rule("current {{attach}}") }));
    const auto before = RuleSnapshotFiles::names(folder);
    EXPECT_TRUE(record(snapshotOf({ rule("current {{attach}}") }, januaryMorning.adding(600))).empty());
    EXPECT_EQ(RuleSnapshotFiles::names(folder), before);
    EXPECT_EQ(seedCalls, 1);
}

TEST_F(RuleSnapshotFilesTest, ClockSetBackStillSortsAfterTheNewest)
{
    record(snapshotOf({ rule("first {{attach}}") }));
    const auto later = snapshotOf({ rule("second {{attach}}") }, januaryMorning.adding(-3600));
    EXPECT_EQ(record(later), Names { "20250131-093001-" + later.id + ".json" });
}

TEST_F(RuleSnapshotFilesTest, OnlyHistoryNamesAreRead)
{
    fs::create_directories(folder);
    const auto current = snapshotOf({ rule("current {{attach}}") });
    write(folder / "notes.json", current.encoded());
    write(folder / "20250131-093000.json", current.encoded());
    write(folder / ("20250131-093000-" + current.id + ".JSON"), current.encoded());
    EXPECT_TRUE(RuleSnapshotFiles::names(folder).empty());
    EXPECT_EQ(RuleSnapshotFiles::snapshot(current.id, folder), std::nullopt);
    EXPECT_TRUE(RuleSnapshotFiles::names(root / "missing").empty());
}

TEST_F(RuleSnapshotFilesTest, NewestFileOfAnIdentifierDecides)
{
    fs::create_directories(folder);
    const auto current = snapshotOf({ rule("current {{attach}}") });
    write(folder / ("20250130-000000-" + current.id + ".json"), current.encoded());
    EXPECT_EQ(RuleSnapshotFiles::snapshot(current.id, folder), current);
    write(folder / ("20250131-000000-" + current.id + ".json"), "not json");
    EXPECT_EQ(RuleSnapshotFiles::snapshot(current.id, folder), std::nullopt);
}

TEST_F(RuleSnapshotFilesTest, RestoreRequest)
{
    const auto current = snapshotOf({ rule("current {{attach}}") });
    record(current);
    EXPECT_EQ(RuleSnapshotFiles::restoreRequest(folder), std::nullopt);
    write(folder / RuleSnapshot::restoreRequestFile, current.id + "\n");
    const auto request = RuleSnapshotFiles::restoreRequest(folder);
    EXPECT_EQ(request, current.id);
    EXPECT_EQ(RuleSnapshotFiles::snapshot(*request, folder), current);

    // A request is only ever compared with the listed names, never used as a path.
    write(root / "outside.json", current.encoded());
    for (const auto* text : { "../outside", "../outside.json", "/etc/passwd", "" })
        EXPECT_EQ(RuleSnapshotFiles::snapshot(text, folder), std::nullopt) << text;

    RuleSnapshotFiles::clearRestoreRequest(folder);
    EXPECT_FALSE(fs::exists(folder / RuleSnapshot::restoreRequestFile));
    EXPECT_NO_THROW(RuleSnapshotFiles::clearRestoreRequest(folder));
}

} // namespace
} // namespace quorvel
