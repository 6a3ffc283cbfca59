#include "QuorvelHelper/Recording/FrameStore.hpp"

#include <sys/stat.h>

#include <fstream>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/VirtualClock.hpp"
#include "tests/QuorvelHelper/Recording/RecorderDoubles.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

class FrameStoreTest : public testing::Test {
protected:
    FrameStore::Environment environment(bool deletesOldSegments = true)
    {
        return { folder / "support", [](const std::string&) { return std::nullopt; }, openSegmentWriter,
            makeSegmentFrameReader(), clock, deletesOldSegments };
    }

    // A complete segment of `frames` small frames, indexed from `capturedAt` on.
    std::string record(FrameStore& store, int frames, double capturedAt = 0)
    {
        auto& segment = store.openSegment(64, 36);
        const std::string path = segment.path().string();
        for (int index = 0; index < frames; ++index) {
            const auto frameIndex = segment.append(PixelImage(64, 36));
            store.database().insertFrame({ clock->now().adding(capturedAt + index), path, frameIndex.value() });
        }
        return path;
    }

    // A file in the recordings folder modified `age` seconds before the clock's now.
    fs::path file(const std::string& name, double age, const std::string& contents = "data")
    {
        const auto path = folder / "support" / "recordings" / name;
        std::ofstream(path) << contents;
        const auto modified = clock->now().adding(-age).secondsSince1970();
        const timespec times[2] = { { static_cast<time_t>(modified), 0 }, { static_cast<time_t>(modified), 0 } };
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        return path;
    }

    std::vector<std::string> indexedSegments()
    {
        SQLiteConnection db(folder / "support" / "quorvel.sqlite");
        return db.query("SELECT DISTINCT segment_path FROM frames ORDER BY segment_path", {},
            [](const SQLiteConnection::Row& row) { return row.string(0); });
    }

    test::ScopedTimeZone zone { "Europe/Berlin" };
    test::TemporaryDirectory folder;
    // 2025-03-14 09:30:15.123 in Berlin.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(Date(1741941015.123));
};

TEST_F(FrameStoreTest, SegmentsAreNamedAfterTheLocalTimeTheyOpen)
{
    EXPECT_EQ(FrameStore::segmentName(clock->now()), "20250314_093015123.mp4");
    EXPECT_EQ(FrameStore::segmentName(clock->now(), 2), "20250314_093015123-2.mp4");

    FrameStore store(environment());
    struct stat status {};
    ASSERT_EQ(::stat(store.recordingsFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700);
}

TEST_F(FrameStoreTest, FinishedSegmentsAreReportedAndEmptyOnesDeleted)
{
    FrameStore store(environment());
    std::vector<std::string> finished;
    store.onSegmentFinished = [&](const std::string& path) { finished.push_back(path); };

    const auto complete = record(store, 2);
    store.finishSegment();
    EXPECT_THAT(finished, ElementsAre(complete));
    EXPECT_TRUE(fs::exists(complete));

    clock->advance(1);
    const auto empty = record(store, 0);
    store.finishSegment();
    EXPECT_THAT(finished, ElementsAre(complete));
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_EQ(store.segment(), nullptr);
}

TEST_F(FrameStoreTest, AClockSetBackKeepsBothSegments)
{
    FrameStore store(environment());
    const auto first = record(store, 1);
    store.finishSegment();
    const auto second = record(store, 1);
    store.finishSegment();
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(second).filename(), "20250314_093015123-1.mp4");
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(indexedSegments().size(), 2u);
}

TEST_F(FrameStoreTest, TheSegmentLeftOpenKeepsItsWholeFramesWithTheirRowsAtStart)
{
    std::string older;
    std::string newest;
    {
        FrameStore store(environment());
        older = record(store, 1, -120);
        store.finishSegment();
        clock->advance(1);
        newest = record(store, 3);
        // The program dies here, while the last frame is written out: the segment is never
        // finished and that frame's fragment is cut short.
    }
    fs::resize_file(newest, fs::file_size(newest) - 5);
    const test::LogRecorder log;
    FrameStore store(environment());
    store.recoverLastSegment();
    EXPECT_EQ(test::framesIn(newest), 2);
    // The log says what the segment kept and what it lost.
    EXPECT_EQ(log.messagesContaining("The segment " + newest
                      + ", which was being written when the helper last ended, keeps its 2 whole frames, 2 of them with "
                        "their rows; the frame that was being written is cut off its end; the row of a frame it does not "
                        "hold is removed")
                  .size(),
        1u);
    EXPECT_THAT(indexedSegments(), ElementsAre(older, newest));
    SQLiteConnection db(folder / "support" / "quorvel.sqlite");
    EXPECT_THAT(db.query("SELECT frame_index FROM frames WHERE segment_path = ? ORDER BY frame_index", { newest },
                    [](const SQLiteConnection::Row& row) { return row.int64(0); }),
        ElementsAre(0, 1));

    // Done again (the next start), nothing changes, and there is nothing to say.
    store.recoverLastSegment();
    EXPECT_EQ(test::framesIn(newest), 2);
    EXPECT_EQ(log.messagesContaining("which was being written").size(), 1u);
    EXPECT_TRUE(fs::exists(older));

    // Ended between two frames, the segment loses nothing, and the log says so too; a segment
    // finished before the end leaves nothing to say.
    clock->advance(1);
    std::string between;
    {
        FrameStore killed(environment());
        between = record(killed, 3);
    }
    FrameStore(environment()).recoverLastSegment();
    EXPECT_EQ(log.messagesContaining("The segment " + between
                      + ", which was being written when the helper last ended, keeps its 3 whole frames, 3 of them with "
                        "their rows")
                  .size(),
        1u);
    clock->advance(1);
    FrameStore finishing(environment());
    record(finishing, 2);
    finishing.finishSegment();
    FrameStore(environment()).recoverLastSegment();
    EXPECT_EQ(log.messagesContaining("which was being written").size(), 2u);
}

TEST_F(FrameStoreTest, ANewestSegmentThatCannotBeReadGoesWithItsRowsAtStart)
{
    FrameStore store(environment());
    const auto older = record(store, 1, -120);
    store.finishSegment();
    for (const std::string contents : { "", "not a video" }) {
        const auto broken = file("20250314_093016000.mp4", 0, contents);
        store.database().insertFrame({ clock->now(), broken.string(), 0 });
        const test::LogRecorder log;
        store.recoverLastSegment();
        EXPECT_FALSE(fs::exists(broken));
        EXPECT_EQ(log.messagesContaining("The newest segment " + broken.string() + " holds no frame that can be read").size(), 1u);
        EXPECT_THAT(indexedSegments(), ElementsAre(older));
    }
}

// The helper ended after it opened a segment and before the first frame's row was written: that
// file would stay for a day, and for good where old segments are kept.
TEST_F(FrameStoreTest, SegmentsThatNoFrameNamesGoAtStart)
{
    std::string indexed, unindexed, empty;
    {
        FrameStore store(environment(false));
        indexed = record(store, 2, -120);
        store.finishSegment();
        clock->advance(1);
        unindexed = record(store, 0);
        store.segment()->append(PixelImage(64, 36));
        // Dropped here without its row, as when the helper is killed.
    }
    {
        FrameStore store(environment(false));
        clock->advance(1);
        empty = store.openSegment(64, 36).path().string();
    }
    // A row that names a segment by another path to the same folder (a support folder reached
    // through a link, say) keeps it, and files not named as segments stay.
    const auto another = file("20250314_093020000.mp4", 0);
    {
        FrameStore store(environment(false));
        store.database().insertFrame({ clock->now(), (folder / "elsewhere" / "20250314_093020000.mp4").string(), 0 });
    }
    const auto notes = file("notes.mp4", 0);
    const auto old = file("20240101_000000000.mp4", 86400 * 400);

    FrameStore store(environment(false));
    store.recoverLastSegment();
    store.deleteUnindexedSegments();
    EXPECT_TRUE(fs::exists(indexed));
    EXPECT_EQ(test::framesIn(indexed), 2);
    EXPECT_FALSE(fs::exists(unindexed));
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_TRUE(fs::exists(another));
    EXPECT_TRUE(fs::exists(notes));
    EXPECT_FALSE(fs::exists(old));
}

TEST_F(FrameStoreTest, CleanupDeletesAnalysedAndOldSegmentsOnly)
{
    FrameStore store(environment());
    const auto analysed = file("20250314_090000000.mp4", 60);
    const auto fresh = file("20250314_091000000.mp4", 86000);
    const auto old = file("20250313_090000000.mp4", 86401);
    const auto notVideo = file("notes.txt", 90000);
    fs::create_directory(store.recordingsFolder() / "old.mp4");
    fs::create_symlink(old, store.recordingsFolder() / "link.mp4");
    {
        SQLiteConnection db(folder / "support" / "quorvel.sqlite");
        db.execute("INSERT INTO analysis_batches (id, start_at, end_at, status, attempts, analyzed_at) VALUES "
                   "(1, 0, 0, 'done', 1, 0), (2, 0, 0, 'failed', 1, 0)");
        db.run("INSERT INTO analysis_batch_segments (segment_path, batch_id) VALUES (?, 1), (?, 2)",
            { analysed.string(), fresh.string() });
    }
    const auto open = store.openSegment(64, 36).path();
    const timespec times[2] = { { 0, 0 }, { 0, 0 } };
    ::utimensat(AT_FDCWD, open.c_str(), times, 0);

    FrameStore elsewhere(environment(false));
    elsewhere.deleteOldSegments();
    EXPECT_TRUE(fs::exists(analysed));
    EXPECT_TRUE(fs::exists(old));

    store.deleteOldSegments();
    EXPECT_FALSE(fs::exists(analysed));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(notVideo));
    EXPECT_TRUE(fs::exists(open));
    EXPECT_TRUE(fs::is_directory(store.recordingsFolder() / "old.mp4"));
    EXPECT_TRUE(fs::is_symlink(store.recordingsFolder() / "link.mp4"));
}

TEST_F(FrameStoreTest, DeletingAStoredPathOutsideTheFolderRemovesOnlyItsRows)
{
    FrameStore store(environment());
    const auto outside = folder / "elsewhere.mp4";
    std::ofstream(outside) << "not ours";
    const auto inside = file("20250314_080000000.mp4", 10);
    const auto link = store.recordingsFolder() / "20250314_070000000.mp4";
    fs::create_symlink(outside, link);
    for (const auto& path : { outside, inside, link, store.recordingsFolder() / ".." / "elsewhere.mp4" })
        store.database().insertFrame({ clock->now(), path.string(), 0 });

    for (const auto& path : indexedSegments())
        store.deleteSegment(path);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(inside));
    EXPECT_THAT(indexedSegments(), IsEmpty());
}

} // namespace
} // namespace quorvel
