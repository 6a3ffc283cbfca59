#include "ContextCore/Quick/QuickJudgmentRecord.hpp"
#include "Foundation/Json.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ContextCore/Quick/UtcCalendar.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;

const Date noon(1772712000); // 2026-03-05 12:00:00 UTC
using test::utc;

QuickJudgmentRecord minimalRecord()
{
    QuickJudgmentRecord record;
    record.judgedAt = 1772712000;
    record.engine = "flow-en-21";
    record.seconds = 2.25;
    record.input.time = "12:00:00";
    record.input.app = "unknown";
    record.input.host = "none";
    record.input.title = "a/b";
    record.judgedFrameAt = 1772711998;
    record.output = { "other", "", "productive", "", "", "", true };
    return record;
}

QuickJudgmentRecord fullRecord()
{
    QuickJudgmentRecord record = minimalRecord();
    record.engine = "subject-en-1";
    record.model = "gpt-5-mini";
    record.effort = "low";
    record.input.previousScreens.emplace();
    record.keys = { { "c1", 12 }, { "p1", 3 }, { "c2", 9'007'199'254'740'993 } };
    record.previousFrameAt = 1772711988;
    record.output = { "existing", "c1", "productive", "", "", "p1", false };
    record.contextID = 12;
    record.ruleSnapshot = "0123456789ab";
    return record;
}

std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

TEST(QuickJudgmentRecord, JsonLeavesAbsentFieldsOut)
{
    const QuickJudgmentRecord minimal = minimalRecord();
    EXPECT_THAT(keysOf(minimal.json()),
        ElementsAre("engine", "input", "judgedAt", "judgedFrameAt", "keys", "model", "output", "seconds"));
    EXPECT_EQ(QuickJudgmentRecord::fromJson(minimal.json()), minimal);

    const QuickJudgmentRecord full = fullRecord();
    EXPECT_THAT(keysOf(full.json()),
        ElementsAre("contextID", "effort", "engine", "input", "judgedAt", "judgedFrameAt", "keys", "model", "output",
            "previousFrameAt", "ruleSnapshot", "seconds"));
    EXPECT_EQ(QuickJudgmentRecord::fromJson(parseJson(canonicalJson(full.json()))), full);

    for (const char* key : { "judgedAt", "engine", "model", "seconds", "input", "keys", "judgedFrameAt", "output" }) {
        Json json = full.json();
        json.erase(key);
        EXPECT_THROW(QuickJudgmentRecord::fromJson(json), JsonError) << key;
    }
    Json fractionalKey = full.json();
    fractionalKey["keys"]["c1"] = 1.5;
    EXPECT_THROW(QuickJudgmentRecord::fromJson(fractionalKey), JsonError);
}

TEST(QuickJudgmentRecord, LogLineIsOneCompactLineWithSlashesEscaped)
{
    const QuickJudgmentRecord record = fullRecord();
    const std::string line = record.logLine();
    ASSERT_TRUE(line.ends_with("\n"));
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_NE(line.find(R"("title":"a\/b")"), std::string::npos) << line;
    EXPECT_EQ(line.find("a/b"), std::string::npos);
    EXPECT_NE(line.find(R"("seconds":2.25)"), std::string::npos);
    EXPECT_EQ(QuickJudgmentRecord::fromJson(parseJson(line)), record);
}

TEST(QuickJudgmentRecord, OnlyOtherBundleIdentifiersLog)
{
    EXPECT_FALSE(QuickJudgmentRecord::isLoggedBy("co.brenlow.quorvel"));
    EXPECT_FALSE(QuickJudgmentRecord::isLoggedBy("co.brenlow.quorvel.helper"));
    EXPECT_TRUE(QuickJudgmentRecord::isLoggedBy("co.brenlow.quorvel.dev"));
    EXPECT_TRUE(QuickJudgmentRecord::isLoggedBy("co.brenlow.quorvel.dev.helper"));
    EXPECT_TRUE(QuickJudgmentRecord::isLoggedBy("org.example.tracker"));
}

TEST(QuickJudgmentRecord, DayFilesAndTheirExpiry)
{
    EXPECT_EQ(QuickJudgmentRecord::fileName(noon, utc), "2026-03-05.jsonl");
    EXPECT_EQ(QuickJudgmentRecord::fileName(Date(1772755199), AppCalendar("ko_KR", "Asia/Seoul")), "2026-03-06.jsonl");

    const std::vector<std::string> names { "2026-03-05.jsonl", "2026-02-02.jsonl", "notes.txt", "2026-02-03.jsonl",
        "2026-01-01.jsonl.bak", "2026-01-01.jsonx", "2025-12-31.jsonl", "2026-02-01.json", ".DS_Store" };
    EXPECT_THAT(
        QuickJudgmentRecord::expiredFileNames(names, noon, utc), ElementsAre("2026-02-02.jsonl", "2025-12-31.jsonl"));
    // Thirty days back in the calendar, not 30 × 24 hours: the zone's day counts.
    EXPECT_THAT(QuickJudgmentRecord::expiredFileNames(names, Date(1772755199), AppCalendar("ko_KR", "Asia/Seoul")),
        ElementsAre("2026-02-02.jsonl", "2026-02-03.jsonl", "2025-12-31.jsonl"));
}

} // namespace
} // namespace quorvel
