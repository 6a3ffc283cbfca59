#include "Quorvel/MainWindow/OpenContextTracker.hpp"

#include "ContextStorage/ContextSettings.hpp"
#include "tests/Quorvel/ModelFixture.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class OpenContextTrackerTest : public test::ModelFixture {
protected:
    OpenContextTrackerTest()
    {
        insertContext({ .id = 1, .name = "Report", .createdAt = noon.secondsSince1970() - 600, .lastActivityAt = noon.secondsSince1970() - 60 });
        insertContext({ .id = 2, .name = "Mail", .createdAt = noon.secondsSince1970() - 900, .lastActivityAt = noon.secondsSince1970() - 30 });
        insertContext({ .id = 3, .name = "Old", .status = "closed", .createdAt = noon.secondsSince1970() - 900, .lastActivityAt = noon.secondsSince1970() - 900 });
        tracker->onChange().add([this](const std::vector<ContextRecord>&) { ++changes; });
    }

    std::vector<std::int64_t> ids() const
    {
        std::vector<std::int64_t> result;
        for (const auto& context : tracker->openContexts())
            result.push_back(context.id);
        return result;
    }

    std::shared_ptr<OpenContextTracker> make(bool withStore = true)
    {
        return OpenContextTracker::make(environment(withStore).reader, center, context.get_executor());
    }

    std::shared_ptr<OpenContextTracker> tracker = make();
    int changes = 0;
};

TEST_F(OpenContextTrackerTest, LoadsAtStartAndTellsOnlyOfChangedLists)
{
    tracker->start();
    settle();
    EXPECT_EQ(ids(), (std::vector<std::int64_t> { 2, 1 }));
    EXPECT_EQ(changes, 1);

    // An equal list notifies no one.
    center->post(ContextSettings::autoCloseDidChangeNotification);
    settle();
    EXPECT_EQ(reader->openContextReads, 2);
    EXPECT_EQ(changes, 1);

    insertContext({ .id = 4, .name = "New", .createdAt = noon.secondsSince1970(), .lastActivityAt = noon.secondsSince1970() });
    center->post(ContextStore::didChangeNotification);
    settle();
    EXPECT_EQ(ids(), (std::vector<std::int64_t> { 4, 2, 1 }));
    EXPECT_EQ(changes, 2);

    // A failing read keeps the last good list.
    reader->failing = true;
    tracker->refresh();
    settle();
    EXPECT_EQ(ids(), (std::vector<std::int64_t> { 4, 2, 1 }));
}

TEST_F(OpenContextTrackerTest, TriggersDuringALoadCostExactlyOneMoreLoad)
{
    reader->holdingOpenContexts = true;
    tracker->start();
    settle();
    EXPECT_EQ(reader->openContextReads, 1);
    for (int i = 0; i < 10; ++i)
        center->post(ContextStore::didChangeNotification);
    tracker->refresh(); // an app activation meanwhile
    settle();
    EXPECT_EQ(reader->openContextReads, 1) << "a second load ran beside the first";
    reader->release();
    settle();
    EXPECT_EQ(reader->openContextReads, 2);
    EXPECT_EQ(ids(), (std::vector<std::int64_t> { 2, 1 }));
}

TEST_F(OpenContextTrackerTest, WithoutAStoreTheListStaysEmpty)
{
    tracker = make(false);
    tracker->start();
    tracker->refresh();
    settle();
    EXPECT_TRUE(tracker->openContexts().empty());
    EXPECT_EQ(reader->openContextReads, 0);
}

} // namespace
} // namespace quorvel
