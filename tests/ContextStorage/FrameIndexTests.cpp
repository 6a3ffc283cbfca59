#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextStorage/FrameDatabase.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"

namespace quorvel {
namespace {

using Row = SQLiteConnection::Row;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

class FrameIndexTest : public test::StoreFixture {
protected:
    FrameIndexTest()
        : frames(storeFile, [this](const std::string& bundleID) -> std::optional<std::string> {
            askedNames.push_back(bundleID);
            if (bundleID == "com.example.unknown")
                return std::nullopt;
            return "Name of " + bundleID;
        })
    {
    }

    static FrameDatabase::Frame frame(double at, std::string segment = "/segments/a.mp4")
    {
        FrameDatabase::Frame frame;
        frame.capturedAt = Date(at);
        frame.segmentPath = std::move(segment);
        return frame;
    }

    std::vector<std::string> texts(const std::string& sql)
    {
        return db->query(sql, {}, [](const Row& row) { return row.string(0); });
    }

    FrameDatabase frames;
};

TEST_F(FrameIndexTest, AFrameIsIndexedWithItsSegmentAppHostsAndTitle)
{
    auto first = frame(1000.7);
    first.frameIndex = 3;
    first.idleSeconds = 12;
    first.bundleID = "org.mozilla.firefox";
    first.inDock = true;
    first.hosts = { "docs.github.com", "github.com", "docs.github.com", "localhost" };
    first.windowTitle = "Pull requests";
    frames.insertFrame(first);

    const auto row
        = db->query("SELECT captured_at, segment_path, frame_index, idle_seconds, app_id, in_dock FROM frames", {},
            [](const Row& row) {
                return std::tuple(row.int64(0), row.string(1), row.int64(2), row.optionalInt64(3), row.optionalInt64(4),
                    row.optionalInt64(5));
            });
    EXPECT_THAT(row, ElementsAre(std::tuple(1000, "/segments/a.mp4", 3, 12, 1, 1)));
    EXPECT_THAT(texts("SELECT bundle_id || '=' || name FROM apps"),
        ElementsAre("org.mozilla.firefox=Name of org.mozilla.firefox"));
    EXPECT_THAT(texts("SELECT h.name || '@' || s.domain FROM frame_hosts fh JOIN hosts h ON h.id = fh.host_id "
                      "JOIN sites s ON s.id = h.site_id ORDER BY h.name"),
        ElementsAre("docs.github.com@github.com", "github.com@github.com", "localhost@localhost"));
    EXPECT_THAT(texts("SELECT domain FROM sites ORDER BY domain"), ElementsAre("github.com", "localhost"));
    EXPECT_THAT(texts("SELECT title FROM frame_windows"), ElementsAre("Pull requests"));
}

TEST_F(FrameIndexTest, CatalogueRowsAreFoundOrAddedOnce)
{
    for (int second = 0; second < 3; ++second) {
        auto next = frame(1000 + second);
        next.bundleID = second == 2 ? "com.example.unknown" : "com.apple.Terminal";
        next.hosts = { "github.com", "api.github.com" };
        frames.insertFrame(next);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM apps"), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM hosts"), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM sites"), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM frame_hosts"), 6);
    EXPECT_THAT(askedNames, ElementsAre("com.apple.Terminal", "com.example.unknown"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM apps WHERE name IS NULL"), 1); // filled in at a later opening
}

TEST_F(FrameIndexTest, HostsOfOneRegistrableDomainShareASite)
{
    auto browsing = frame(1000);
    browsing.hosts = { "news.bbc.co.uk", "www.bbc.co.uk", "192.168.1.10", "GitHub.com", "github.com" };
    frames.insertFrame(browsing);
    EXPECT_THAT(texts("SELECT h.name || '@' || s.domain FROM hosts h JOIN sites s ON s.id = h.site_id ORDER BY h.name"),
        ElementsAre("192.168.1.10@192.168.1.10", "GitHub.com@GitHub.com", "github.com@github.com",
            "news.bbc.co.uk@bbc.co.uk", "www.bbc.co.uk@bbc.co.uk"));
}

TEST_F(FrameIndexTest, AFrameWithoutAppOrTitleKeepsNulls)
{
    auto bare = frame(1000);
    bare.windowTitle = "";
    frames.insertFrame(bare);
    EXPECT_THAT(column("SELECT app_id FROM frames"), ElementsAre(std::nullopt));
    EXPECT_THAT(column("SELECT in_dock FROM frames"), ElementsAre(std::nullopt));
    EXPECT_EQ(value("SELECT COUNT(*) FROM frame_windows"), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM frame_hosts"), 0);
}

TEST_F(FrameIndexTest, AFailureMidFrameLeavesNoCatalogueRows)
{
    db->execute("CREATE TRIGGER refuse_titles BEFORE INSERT ON frame_windows BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto failing = frame(1000);
    failing.bundleID = "com.apple.Terminal";
    failing.hosts = { "github.com" };
    failing.windowTitle = "Title";
    EXPECT_THROW(frames.insertFrame(failing), SQLiteConnection::Failure);
    for (const char* table : { "frames", "frame_hosts", "apps", "hosts", "sites" })
        EXPECT_EQ(value(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
}

TEST_F(FrameIndexTest, DeletingASegmentRemovesItsFramesHostsAndTitles)
{
    auto kept = frame(1000, "/segments/kept.mp4");
    kept.hosts = { "a.com" };
    kept.windowTitle = "Kept";
    frames.insertFrame(kept);
    for (int second = 1; second <= 2; ++second) {
        auto gone = frame(1000 + second, "/segments/gone.mp4");
        gone.hosts = { "a.com" };
        gone.windowTitle = "Gone";
        frames.insertFrame(gone);
    }
    EXPECT_EQ(frames.newestSegmentPath(), "/segments/gone.mp4");
    frames.deleteFrames("/segments/gone.mp4");
    EXPECT_THAT(texts("SELECT segment_path FROM frames"), ElementsAre("/segments/kept.mp4"));
    EXPECT_THAT(texts("SELECT title FROM frame_windows"), ElementsAre("Kept"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM frame_hosts"), 1);
    EXPECT_EQ(frames.newestSegmentPath(), "/segments/kept.mp4");
    frames.deleteFrames("/segments/kept.mp4");
    EXPECT_EQ(frames.newestSegmentPath(), std::nullopt);
}

TEST_F(FrameIndexTest, SegmentsInDoneBatches)
{
    db->execute("INSERT INTO analysis_batches (id, start_at, end_at, status, attempts, analyzed_at) VALUES "
                "(1, 0, 10, 'done', 1, 10), (2, 10, 20, 'failed', 1, 20);"
                "INSERT INTO analysis_batch_segments (segment_path, batch_id) VALUES ('/s/1', 1), ('/s/2', 2)");
    EXPECT_THAT(frames.segmentsInDoneBatches({ "/s/1", "/s/2", "/s/3" }), ElementsAre("/s/1"));
    EXPECT_THAT(frames.segmentsInDoneBatches({}), IsEmpty());
}

TEST_F(FrameIndexTest, HostIconsAreSavedWithTheirCheckTime)
{
    auto withHost = frame(1000);
    withHost.bundleID = "com.apple.Safari";
    withHost.hosts = { "a.com" };
    frames.insertFrame(withHost);

    store->saveHostIcon(Bytes { 1, 2, 3 }, Date(5000.5), 1);
    store->saveHostIcon(std::nullopt, Date(6000), 1);
    EXPECT_THAT(store->hosts({ 1, 9 }), ElementsAre(Pair(1, HostRecord { "a.com", Bytes { 1, 2, 3 }, Date(6000) })));
    store->saveHostIcon(Bytes {}, Date(7000), 1);
    EXPECT_EQ(store->hosts({ 1 }).at(1).icon, Bytes {});
    EXPECT_THAT(store->apps({ 1 }), ElementsAre(Pair(1, AppRecord { "com.apple.Safari", "Name of com.apple.Safari" })));
    EXPECT_THAT(store->apps({}), IsEmpty());
    EXPECT_EQ(changeNotices(), 0);
}

} // namespace
} // namespace quorvel

namespace quorvel {
namespace {

class FrameReaderTest : public FrameIndexTest { };

TEST_F(FrameReaderTest, UsageAndTitleFramesInRange)
{
    auto first = frame(wholeHour, "/s/1");
    first.bundleID = "org.mozilla.firefox";
    first.hosts = { "a.com", "b.com" };
    first.windowTitle = "Page";
    frames.insertFrame(first);
    frames.insertFrame(frame(wholeHour + 1, "/s/1"));
    frames.insertFrame(frame(wholeHour + 2, "/s/1"));

    EXPECT_THAT(
        store->frameTimes(Date(wholeHour), Date(wholeHour + 1.5)), ElementsAre(Date(wholeHour), Date(wholeHour + 1)));
    const auto usage = store->usageFrames(Date(wholeHour), Date(wholeHour + 1));
    ASSERT_EQ(usage.size(), 2u);
    EXPECT_EQ(usage[0].appID, 1);
    EXPECT_THAT(usage[0].hostIDs, UnorderedElementsAre(1, 2));
    EXPECT_EQ(usage[1], (AppSiteUsage::Frame { Date(wholeHour + 1), std::nullopt, {} }));
    EXPECT_THAT(store->windowTitleFrames(Date(wholeHour - 10), Date(wholeHour + 1)),
        ElementsAre(WindowTitleUsage::Frame { Date(wholeHour), "Page" },
            WindowTitleUsage::Frame { Date(wholeHour + 1), std::nullopt }));
}

TEST_F(FrameReaderTest, BoundariesOfTheTimeReaders)
{
    EXPECT_EQ(store->lastCaptureTime(), std::nullopt);
    insertFrame(wholeHour);
    insertFrame(wholeHour + 60);
    EXPECT_FALSE(store->hasFrames(Date(wholeHour + 60), Date(wholeHour + 100)));
    EXPECT_TRUE(store->hasFrames(Date(wholeHour + 59), Date(wholeHour + 60)));
    EXPECT_EQ(store->lastFrameTime(Date(wholeHour + 60)), Date(wholeHour));
    EXPECT_EQ(store->lastFrameTime(Date(wholeHour)), std::nullopt);
    EXPECT_EQ(store->firstFrameTime(Date(wholeHour + 0.5)), Date(wholeHour)); // bound as 10:00:00
    EXPECT_EQ(store->firstFrameTime(Date(wholeHour + 1)), Date(wholeHour + 60));
    EXPECT_EQ(store->firstFrameTime(Date(wholeHour + 61)), std::nullopt);
    EXPECT_EQ(store->lastCaptureTime(), Date(wholeHour + 60));
}

TEST_F(FrameReaderTest, RecordedDurationCountsOnlyShortGaps)
{
    EXPECT_EQ(store->recordedDuration(Date(wholeHour)), 0);
    insertFrame(wholeHour);
    insertFrame(wholeHour + 60);
    EXPECT_EQ(store->recordedDuration(Date(wholeHour)), 60);
    insertFrame(wholeHour + 300); // 240 s later: a new interval that has only one frame so far
    insertFrame(wholeHour + 330);
    EXPECT_EQ(store->recordedDuration(Date(wholeHour)), 90);
    EXPECT_EQ(store->recordedDuration(Date(wholeHour + 30)), 30); // frames before the date are not read
    EXPECT_EQ(store->recordedDuration(Date(wholeHour + 400)), 0);
}

TEST_F(FrameReaderTest, SegmentsOfTheAnalysis)
{
    insertFrame(wholeHour, "/s/a");
    insertFrame(wholeHour + 1, "/s/a");
    insertFrame(wholeHour + 2, "/s/b");
    insertFrame(wholeHour + 3, "/s/b");
    insertFrame(wholeHour + 4, "/s/c");
    insertFrame(wholeHour + 2, "/s/d");
    db->execute("INSERT INTO analysis_batch_segments (segment_path, batch_id) VALUES ('/s/d', 1)");

    using Segment = SegmentBatching::Segment;
    EXPECT_THAT(store->unbatchedSegments(Date(wholeHour), Date(wholeHour + 4)),
        ElementsAre(Segment { "/s/a", Date(wholeHour), Date(wholeHour + 1), 2 },
            Segment { "/s/b", Date(wholeHour + 2), Date(wholeHour + 3), 2 }));
    EXPECT_THAT(store->unbatchedSegments(Date(wholeHour + 1), Date(wholeHour + 10)),
        ElementsAre(Segment { "/s/b", Date(wholeHour + 2), Date(wholeHour + 3), 2 },
            Segment { "/s/c", Date(wholeHour + 4), Date(wholeHour + 4), 1 }));
    EXPECT_EQ(store->segment("/s/b"), (Segment { "/s/b", Date(wholeHour + 2), Date(wholeHour + 3), 2 }));
    EXPECT_EQ(store->segment("/s/none"), std::nullopt);
    EXPECT_TRUE(store->isSegmentBatched("/s/d"));
    EXPECT_FALSE(store->isSegmentBatched("/s/a"));

    using Frame = ContextStore::SegmentFrame;
    EXPECT_THAT(store->segmentFrames({ "/s/d", "/s/b", "/s/a" }),
        ElementsAre(Frame { "/s/a", 0, Date(wholeHour) }, Frame { "/s/a", 1, Date(wholeHour + 1) },
            Frame { "/s/d", 0, Date(wholeHour + 2) }, Frame { "/s/b", 0, Date(wholeHour + 2) },
            Frame { "/s/b", 1, Date(wholeHour + 3) }));
}

} // namespace
} // namespace quorvel
