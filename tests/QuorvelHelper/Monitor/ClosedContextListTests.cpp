#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/FrameDatabase.hpp"
#include "Foundation/MainExecutor.hpp"
#include "QuorvelHelper/Monitor/ClosedContextList.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::int64_t> ids(const std::vector<ContextRecord>& contexts)
{
    std::vector<std::int64_t> result;
    for (const ContextRecord& context : contexts)
        result.push_back(context.id);
    return result;
}

// Holds the store's connection from another thread until released, so that a reload waits on
// the store for as long as the test wants.
class StoreHold {
public:
    explicit StoreHold(ContextStore& store)
        : thread_([this, &store] {
            store.withConnection([this](SQLiteConnection&) {
                std::unique_lock lock(mutex_);
                held_ = true;
                changed_.notify_all();
                changed_.wait(lock, [this] { return released_; });
            });
        })
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    ~StoreHold() { release(); }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
    std::thread thread_;
};

class ClosedContextListTest : public test::StoreFixture {
protected:
    ClosedContextListTest() { list->onChange().add([this] { ++changes; }); }

    // Closed contexts 1...count, the higher ids more recently active.
    void close(int count, std::int64_t first = 1)
    {
        for (std::int64_t id = first; id < first + count; ++id)
            insertContext({ .id = id, .status = "closed", .lastActivityAt = 1'000'000.0 + static_cast<double>(id) });
    }
    // Somewhere to return to for the context: a site in a browser, judged as that context.
    void giveEnvironment(std::int64_t contextID, double at)
    {
        frames->insertFrame({ .capturedAt = Date(at), .segmentPath = "/s/1", .bundleID = "org.mozilla.firefox",
            .inDock = true, .hosts = { "docs.example.com" }, .windowTitle = "Window" });
        const auto host = value("SELECT id FROM hosts WHERE name = 'docs.example.com'");
        insertJudgment(++judgments, at, contextID, true, std::nullopt, host);
    }
    void settle() { ASSERT_TRUE(test::runMainExecutorUntil([this] { return !list->refresher().isRunning(); })); }
    void reload()
    {
        list->refresher().request();
        settle();
    }

    std::unique_ptr<FrameDatabase> frames = std::make_unique<FrameDatabase>(storeFile, [](const std::string& id) { return id; });
    std::shared_ptr<ClosedContextList> list = ClosedContextList::make(store, MainExecutor::get());
    int changes = 0;
    std::int64_t judgments = 0;
};

TEST_F(ClosedContextListTest, PagesByTwentyAndTellsWhetherMoreExist)
{
    struct Case {
        int closed;
        int shownMore;
        std::size_t rows;
        bool hasMore;
    };
    for (const Case& test : { Case { 20, 0, 20, false }, Case { 21, 0, 20, true }, Case { 21, 1, 21, false },
             Case { 45, 1, 40, true } }) {
        db->execute("DELETE FROM contexts");
        close(test.closed);
        const auto fresh = ClosedContextList::make(store, MainExecutor::get());
        fresh->setExpanded(true);
        for (int more = 0; more < test.shownMore; ++more)
            fresh->showMore();
        ASSERT_TRUE(test::runMainExecutorUntil([&] { return !fresh->refresher().isRunning(); }));
        EXPECT_EQ(fresh->contexts().size(), test.rows) << test.closed;
        EXPECT_EQ(fresh->hasMore(), test.hasMore) << test.closed;
        EXPECT_TRUE(fresh->hasAny());
        EXPECT_EQ(fresh->contexts().front().id, test.closed); // newest activity first
    }
}

TEST_F(ClosedContextListTest, OrdersByActivityThenHigherIdAndSkipsOpenAndMergedContexts)
{
    insertContext({ .id = 1, .status = "closed", .lastActivityAt = 500 });
    insertContext({ .id = 2, .status = "closed", .lastActivityAt = 500 });
    insertContext({ .id = 3, .status = "closed", .lastActivityAt = 900, .mergedInto = 1 });
    insertContext({ .id = 4, .status = "open", .lastActivityAt = 900 });
    insertContext({ .id = 5, .status = "closed", .lastActivityAt = 600 });
    list->setExpanded(true);
    settle();
    EXPECT_THAT(ids(list->contexts()), ElementsAre(5, 2, 1));
}

TEST_F(ClosedContextListTest, CollapsedItOnlyKnowsWhetherAnyExistAndLooksUpNoEnvironment)
{
    reload();
    EXPECT_FALSE(list->hasAny());
    EXPECT_EQ(changes, 0); // an empty store changes nothing

    close(3);
    giveEnvironment(3, 1'000'100);
    reload();
    EXPECT_TRUE(list->hasAny());
    EXPECT_FALSE(list->hasMore());
    EXPECT_THAT(list->contexts(), IsEmpty());
    EXPECT_THAT(list->environments(), IsEmpty());

    list->setExpanded(true);
    settle();
    ASSERT_TRUE(list->environments().contains(3));
    EXPECT_EQ(list->environments().at(3).bundleID, "org.mozilla.firefox");
    EXPECT_FALSE(list->environments().contains(2)); // nowhere to return to

    list->setExpanded(false); // collapsing again empties the page
    settle();
    EXPECT_THAT(list->contexts(), IsEmpty());
    EXPECT_THAT(list->environments(), IsEmpty());
    EXPECT_TRUE(list->hasAny());
}

TEST_F(ClosedContextListTest, EnvironmentsAreKeptUntilTheLastActivityChanges)
{
    close(2);
    giveEnvironment(2, 1'000'100);
    list->setExpanded(true);
    settle();
    ASSERT_TRUE(list->environments().contains(2));

    // Without what it was worked out from, the environment stays while its context's last
    // activity does; a context without one is not asked about again either.
    db->execute("DELETE FROM quick_judgments");
    giveEnvironment(1, 1'000'200);
    reload();
    EXPECT_TRUE(list->environments().contains(2));
    EXPECT_FALSE(list->environments().contains(1));

    db->execute("UPDATE contexts SET last_activity_at = last_activity_at + 10");
    reload();
    EXPECT_FALSE(list->environments().contains(2));
    EXPECT_TRUE(list->environments().contains(1));
}

TEST_F(ClosedContextListTest, AToggleWhileAReloadWaitsOnTheStoreDropsItsResultAndRunsOnceMore)
{
    close(3);
    {
        StoreHold hold(*store);
        list->refresher().request(); // collapsed
        test::runMainExecutor();
        list->setExpanded(true);
        for (int notice = 0; notice < 5; ++notice)
            list->refresher().request();
        EXPECT_EQ(changes, 1); // the toggle itself
    }
    settle();
    // The collapsed run published nothing: one change for the expanded page, not two.
    EXPECT_EQ(changes, 2);
    EXPECT_THAT(ids(list->contexts()), ElementsAre(3, 2, 1));
}

TEST_F(ClosedContextListTest, WithoutAStoreTheGroupIsNeverShown)
{
    close(3);
    const auto without = ClosedContextList::make(nullptr, MainExecutor::get());
    without->setExpanded(true);
    ASSERT_TRUE(test::runMainExecutorUntil([&] { return !without->refresher().isRunning(); }));
    EXPECT_FALSE(without->hasAny());
    EXPECT_THAT(without->contexts(), IsEmpty());
}

} // namespace
} // namespace quorvel
