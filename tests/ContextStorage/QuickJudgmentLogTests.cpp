#include "ContextStorage/QuickJudgmentLog.hpp"

#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Foundation/Json.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::UnorderedElementsAre;

const Date noon(1772712000); // 2026-03-05 12:00:00 UTC
const AppCalendar utc("en_US", "UTC");
constexpr std::string_view developmentHelper = "co.brenlow.quorvel.dev.helper";

QuickJudgmentRecord record(std::int64_t judgedAt)
{
    QuickJudgmentRecord record;
    record.judgedAt = judgedAt;
    record.engine = "flow-en-21";
    record.input.title = "a/b";
    record.output = { "other", "", "productive", "", "", "", true };
    return record;
}

std::vector<std::string> lines(const fs::path& file)
{
    std::ifstream stream(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

std::string contents(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
}

std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder))
        result.push_back(entry.path().filename().string());
    return result;
}

void touch(const fs::path& file)
{
    std::ofstream(file) << "x\n";
}

TEST(QuickJudgmentLog, TheProductsOwnProgramsWriteNothing)
{
    const test::TemporaryDirectory support;
    for (const char* identifier : { "co.brenlow.quorvel", "co.brenlow.quorvel.helper" }) {
        const QuickJudgmentLog log(identifier, support.path());
        EXPECT_FALSE(log.isEnabled());
        log.write(record(1), noon, utc);
    }
    EXPECT_TRUE(fs::is_empty(support.path()));
}

TEST(QuickJudgmentLog, AppendsOneLinePerJudgmentToTheDaysPrivateFile)
{
    const test::TemporaryDirectory support;
    const QuickJudgmentLog log(std::string(developmentHelper), support / "Quorvel");
    ASSERT_TRUE(log.isEnabled());
    EXPECT_EQ(log.folder(), support / "Quorvel" / "judgment-lab" / "inputs");

    log.write(record(1), noon, utc);
    log.write(record(2), noon.adding(60), utc);
    // A judgment of just before midnight written after it goes into the new day's file.
    log.write(record(3), noon.adding(12 * 3600), utc);

    EXPECT_THAT(names(log.folder()), UnorderedElementsAre("2026-03-05.jsonl", "2026-03-06.jsonl"));
    const std::vector<std::string> written = lines(log.folder() / "2026-03-05.jsonl");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(QuickJudgmentRecord::fromJson(parseJson(written[0])), record(1));
    EXPECT_EQ(QuickJudgmentRecord::fromJson(parseJson(written[1])), record(2));
    EXPECT_NE(written[0].find(R"(a\/b)"), std::string::npos);
    EXPECT_EQ(contents(log.folder() / "2026-03-06.jsonl"), record(3).logLine());

    EXPECT_EQ(test::modeOf(support / "Quorvel" / "judgment-lab"), 0700);
    EXPECT_EQ(test::modeOf(log.folder()), 0700);
    EXPECT_EQ(test::modeOf(log.folder() / "2026-03-05.jsonl"), 0600);
}

TEST(QuickJudgmentLog, TheDaysFirstLineRemovesExpiredFiles)
{
    const test::TemporaryDirectory support;
    const QuickJudgmentLog log(std::string(developmentHelper), support.path());
    fs::create_directories(log.folder());
    for (const char* name : { "2026-02-02.jsonl", "2026-02-03.jsonl", "2025-12-31.jsonl", "notes.txt",
             "2026-01-01.jsonl.bak", "2026-03-04.jsonl" })
        touch(log.folder() / name);

    log.write(record(1), noon, utc);
    EXPECT_THAT(names(log.folder()),
        UnorderedElementsAre(
            "2026-02-03.jsonl", "notes.txt", "2026-01-01.jsonl.bak", "2026-03-04.jsonl", "2026-03-05.jsonl"));

    // Later lines of the day leave the folder alone.
    touch(log.folder() / "2026-01-05.jsonl");
    log.write(record(2), noon.adding(60), utc);
    EXPECT_TRUE(fs::exists(log.folder() / "2026-01-05.jsonl"));
}

TEST(QuickJudgmentLog, AFailureStaysInsideTheWriter)
{
    const test::TemporaryDirectory support;
    touch(support / "judgment-lab"); // a file where the folder should be
    const QuickJudgmentLog log(std::string(developmentHelper), support.path());
    EXPECT_NO_THROW(log.write(record(1), noon, utc));
    EXPECT_TRUE(fs::is_regular_file(support / "judgment-lab"));
}

} // namespace
} // namespace quorvel
