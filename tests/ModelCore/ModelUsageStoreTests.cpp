#include <gtest/gtest.h>

#include <fstream>

#include <boost/asio/io_context.hpp>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelPricing.hpp"
#include "ModelCore/ModelUsageStore.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/StoreLock.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr double noon = 1'700'049'600; // 2023-11-15 12:00:00 UTC

class ModelUsageStoreTest : public ::testing::Test {
protected:
    ModelUsageStoreTest()
    {
        observer = center->addObserver(ModelUsageStore::didRecordNotification, std::nullopt,
            [this](const Notification&) { ++announcements; });
    }

    std::shared_ptr<ModelUsageStore> open() { return ModelUsageStore::open(file, { main.get_executor(), center }); }

    struct Row {
        std::int64_t calledAt;
        std::string task;
        std::string kind;
        std::optional<double> cost;
        std::int64_t succeeded;
    };
    std::vector<Row> rows()
    {
        SQLiteConnection db(file);
        return db.query("SELECT called_at, task, kind, cost, succeeded FROM model_calls ORDER BY id", {},
            [](const SQLiteConnection::Row& row) {
                return Row { row.int64(0), row.string(1), row.string(2), row.optionalReal(3), row.int64(4) };
            });
    }

    test::TemporaryDirectory folder;
    const fs::path file = folder / "Quorvel" / "quorvel.sqlite";
    boost::asio::io_context main;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    NotificationObserver observer;
    int announcements = 0;
};

TEST_F(ModelUsageStoreTest, RowsKeepWholeSecondsAndThePricedCost)
{
    const auto store = open();
    ASSERT_TRUE(store);
    const TokenUsage usage { 1000, 200, 50 };
    store->record(Date(noon + 0.9), "link", ModelKind::openAI, "OpenAI", "gpt-5", usage, true);
    store->record(Date(noon + 1), "link", ModelKind::openRouter, "OpenRouter", "gpt-5", usage, false);
    store->record(Date(noon + 2), "D1E2", ModelKind::compatible, "Local", "gpt-5", {}, false);

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].calledAt, static_cast<std::int64_t>(noon));
    EXPECT_EQ(stored[0].kind, "openAI");
    EXPECT_EQ(stored[0].cost, ModelPricing::cost(ModelKind::openAI, "gpt-5", 1000, 200, 50));
    EXPECT_TRUE(stored[0].cost.has_value());
    EXPECT_EQ(stored[1].cost, std::nullopt);
    EXPECT_EQ(stored[2].cost, std::nullopt);
    EXPECT_EQ(stored[2].task, "D1E2");
    EXPECT_EQ(stored[2].succeeded, 0);

    const auto records = store->records(Date(noon), Date(noon + 3));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0],
        (ModelCallRecord { Date(noon), UsageRule::builtIn(ModelTask::link), ModelKind::openAI, "OpenAI", "gpt-5", usage,
            stored[0].cost, true }));
    EXPECT_EQ(records[2].rule, UsageRule::custom());
    EXPECT_EQ(records[2].cost, std::nullopt);

    EXPECT_EQ(announcements, 0) << "posted on the main executor";
    test::runReady(main);
    EXPECT_EQ(announcements, 3);
}

TEST_F(ModelUsageStoreTest, StatsCountCallsAndFailuresPerRuleFromTheStartUpToTheEnd)
{
    const auto store = open();
    ASSERT_TRUE(store);
    const auto add = [&](double at, std::string_view rule, bool succeeded) {
        store->record(Date(at), rule, ModelKind::openAI, "OpenAI", "gpt-5", {}, succeeded);
    };
    add(noon, "link", true);
    add(noon + 10, "link", false);
    add(noon + 20, "AAAA", true);
    add(noon + 30, "BBBB", false);
    add(noon + 40, "Link", true);
    add(noon + 100, "link", true); // at `to`: left out

    const auto stats = store->callStats(Date(noon), Date(noon + 100));
    EXPECT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats.at(UsageRule::builtIn(ModelTask::link)), (ModelUsageStore::Counts { 2, 1 }));
    EXPECT_EQ(stats.at(UsageRule::custom()), (ModelUsageStore::Counts { 3, 1 }));
    EXPECT_TRUE(store->callStats(Date(noon + 50), Date(noon + 50)).empty());
}

// Another program holding the store past the busy timeout refuses the row for a while: it waits
// and goes in, before the next one, once the store takes writes again.
TEST_F(ModelUsageStoreTest, ARowTheBusyStoreRefusesIsWrittenWithTheNext)
{
    const auto store = open();
    ASSERT_TRUE(store);
    {
        test::StoreLock lock(file);
        lock.hold(test::StoreLock::Begin::exclusive);
        EXPECT_THROW(store->record(Date(noon), "link", ModelKind::openAI, "OpenAI", "gpt-5", {}, true),
            SQLiteConnection::Failure);
    }
    store->record(Date(noon + 1), "split", ModelKind::openAI, "OpenAI", "gpt-5", {}, false);
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].task, "link");
    EXPECT_EQ(stored[1].task, "split");
}

TEST_F(ModelUsageStoreTest, AStoreThatCannotOpenIsNoneAndLogged)
{
    std::ofstream(folder / "Quorvel") << "a file where the folder should be";
    test::LogRecorder log;
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(log.messagesContaining("사용량 저장소를 열 수 없음: ").size(), 1u);
}

} // namespace
} // namespace quorvel
