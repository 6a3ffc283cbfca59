#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextStorage/FrameDatabase.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr double ten = 1'700'035'200; // 10:00:00 UTC

class WorkEnvironmentTest : public test::StoreFixture {
protected:
    WorkEnvironmentTest()
        : frames(storeFile, [](const std::string& bundleID) -> std::optional<std::string> {
            if (bundleID == "org.example.nameless")
                return std::nullopt;
            return "Name of " + bundleID;
        })
    {
    }

    // Indexes a frame and answers its id.
    std::int64_t frame(double at, const std::string& bundleID, std::optional<std::string> title = std::nullopt,
        std::vector<std::string> hosts = {}, std::optional<bool> inDock = true)
    {
        FrameDatabase::Frame frame;
        frame.capturedAt = Date(at);
        frame.segmentPath = "/s/1";
        frame.bundleID = bundleID;
        frame.inDock = inDock;
        frame.hosts = std::move(hosts);
        frame.windowTitle = std::move(title);
        frames.insertFrame(frame);
        return *value("SELECT MAX(id) FROM frames");
    }
    std::int64_t appID(const std::string& bundleID)
    {
        return db
            ->query("SELECT id FROM apps WHERE bundle_id = ?", { bundleID },
                [](const SQLiteConnection::Row& row) { return row.int64(0); })
            .at(0);
    }
    std::int64_t hostID(const std::string& name)
    {
        return db
            ->query("SELECT id FROM hosts WHERE name = ?", { name },
                [](const SQLiteConnection::Row& row) { return row.int64(0); })
            .at(0);
    }

    FrameDatabase frames;
};

TEST_F(WorkEnvironmentTest, TheNewestReturnableJudgmentNamesTheAppWindowAndSite)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2, .mergedInto = 1 });
    frame(ten, "org.mozilla.firefox", "Docs", { "docs.example.com" });
    frame(ten + 10, "com.apple.Terminal", "zsh");
    frame(ten + 20, "co.brenlow.quorvel.helper", "Monitor"); // the system's own window
    frame(ten + 25, "org.example.panel", "Panel", {}, false); // not in the dock
    frame(ten + 40, "org.mozilla.firefox", "Later"); // after the next judgment
    insertActivity(1, 1, ten - 600, ten - 60);
    insertJudgment(1, ten - 5, 1, false, appID("com.apple.Terminal"));
    insertJudgment(2, ten, 1, true, std::nullopt, hostID("docs.example.com"));
    insertJudgment(3, ten + 30, std::nullopt);

    const auto environment = store->workEnvironment(2);
    ASSERT_TRUE(environment);
    EXPECT_EQ(environment->bundleID, "com.apple.Terminal"); // newest frame of the stretch 10:00 to 10:00:30
    EXPECT_EQ(environment->title, "zsh");
    ASSERT_TRUE(environment->site);
    EXPECT_EQ(environment->site->host.name, "docs.example.com");
    EXPECT_EQ(store->workEnvironment(99), std::nullopt);
}

TEST_F(WorkEnvironmentTest, AJudgedStretchIsNarrowedToTheJudgmentsAppAndHasNoEndWithoutANextJudgment)
{
    insertContext({ .id = 1 });
    frame(ten, "org.mozilla.firefox", "Page");
    frame(ten + 10, "com.apple.Terminal", "zsh");
    frame(ten + 300, "org.mozilla.firefox", std::nullopt);
    insertJudgment(1, ten, 1, true, appID("org.mozilla.firefox"));

    const auto environment = store->workEnvironment(1);
    ASSERT_TRUE(environment);
    EXPECT_EQ(*environment, (WorkEnvironment { "org.mozilla.firefox", std::nullopt, std::nullopt }));
}

TEST_F(WorkEnvironmentTest, AReturnActivityMovedToAnotherContextIsNotUsed)
{
    insertContext({ .id = 1 });
    insertContext({ .id = 2 });
    frame(ten + 10, "com.apple.Terminal", "zsh");
    frame(ten + 20, "org.mozilla.firefox", "Docs");
    frame(ten + 30, "org.mozilla.firefox", "Docs again");
    insertActivity(5, 2, ten, ten + 60); // the chosen activity now belongs to context 2
    insertActivity(6, 1, ten, ten + 15);
    db->run("UPDATE contexts SET return_activity_id = 5 WHERE id = 1");

    // Without its return activity, context 1 falls back on its own activity span.
    const auto environment = store->workEnvironment(1);
    ASSERT_TRUE(environment);
    EXPECT_EQ(environment->bundleID, "com.apple.Terminal");

    db->run("UPDATE activities SET context_id = 1 WHERE id = 5");
    EXPECT_EQ(store->workEnvironment(1)->bundleID, "org.mozilla.firefox");
}

TEST_F(WorkEnvironmentTest, WorkFramesLeaveOutTheSystemsAppsAndAppsOutsideTheDock)
{
    const auto firefox = frame(ten, "org.mozilla.firefox");
    frame(ten + 1, "co.brenlow.quorvel");
    frame(ten + 2, "co.brenlow.quorvel.helper");
    frame(ten + 3, "org.example.panel", std::nullopt, {}, false);
    const auto nameless = frame(ten + 4, "org.example.nameless");
    const auto unknownDock = frame(ten + 5, "co.brenlow.quorvelx", std::nullopt, {}, std::nullopt);
    frame(ten + 6, "com.apple.Terminal"); // at the span's end

    const auto loaded = store->workFrames({ Date(ten), Date(ten + 6) });
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0].id, firefox);
    EXPECT_EQ(loaded[0].appName, "Name of org.mozilla.firefox");
    EXPECT_EQ(loaded[1],
        (WorkEnvironmentSource::Frame { nameless, Date(ten + 4), appID("org.example.nameless"), "nameless" }));
    EXPECT_EQ(loaded[2].id, unknownDock);
}

TEST_F(WorkEnvironmentTest, AFrameChosenByIdIsReadEvenWhenItIsTheSystemsOwn)
{
    const auto own = frame(ten, "co.brenlow.quorvel.helper", "Monitor", { "b.example.com", "a.example.com" }, false);
    const auto environment = store->environment(WorkEnvironmentSource::activity(own), std::nullopt, std::nullopt);
    ASSERT_TRUE(environment);
    EXPECT_EQ(environment->bundleID, "co.brenlow.quorvel.helper");
    EXPECT_EQ(environment->title, "Monitor");
    ASSERT_TRUE(environment->site);
    EXPECT_EQ(environment->site->hostID, hostID("a.example.com"));
    EXPECT_EQ(store->environment(WorkEnvironmentSource::activity(own + 1), std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(store->site(999), std::nullopt);
}

} // namespace
} // namespace quorvel
