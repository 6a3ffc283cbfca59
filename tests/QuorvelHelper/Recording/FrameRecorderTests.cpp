#include "QuorvelHelper/Recording/FrameRecorder.hpp"

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "QuorvelHelper/Recording/DeskReturnTracker.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "QuorvelHelper/Recording/RecordingQuit.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"
#include "tests/QuorvelHelper/Recording/RecorderDoubles.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LogRecorder.hpp"
#include "tests/support/StoreLock.hpp"

#include <fstream>
#include <set>

#include <gmock/gmock.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

struct FrameRow {
    double capturedAt;
    std::string segmentPath;
    std::int64_t frameIndex;
    std::optional<std::int64_t> idleSeconds;
    std::optional<std::string> app;
    std::optional<std::string> title;
};

class FrameRecorderTest : public test::HelperTest {
protected:
    FrameRecorderTest()
    {
        enableRecording();
        desktop->showFront("org.gnome.Terminal", "notes — vim");
    }

    ~FrameRecorderTest() override
    {
        if (recorder)
            call(recorder->shutdown());
    }

    std::shared_ptr<FrameRecorder> makeRecorder()
    {
        FrameRecorder::Hooks hooks {
            [this](FrameRecorder::Request request) { submitted.push_back(std::move(request)); },
            [this] { ++framesSaved; },
            [this](const std::string& path) { finished.push_back(path); },
            [this](std::optional<RecordingProblem> problem) { problems.push_back(problem); },
        };
        FrameRecorder::Environment environment { main, main, clock, desktop, capture, browsers, inhibitor, storeEnvironment() };
        return FrameRecorder::make(std::move(environment), std::move(hooks));
    }

    FrameStore::Environment storeEnvironment()
    {
        return { support, [](const std::string&) { return std::nullopt; }, openWriter, makeSegmentFrameReader(), clock, true,
            [this](const fs::path&) {
                const auto free = disk && disk->isFull && !quota ? 0 : available;
                return fs::space_info { capacity, free, free };
            } };
    }

    void call(boost::asio::awaitable<void> work) { test::runUntilDone(context, std::move(work)); }
    FrameRecorder::State state() { return test::runUntilDone(context, recorder->state()); }

    void startRecording()
    {
        recorder = makeRecorder();
        call(recorder->start());
        settle();
    }

    std::vector<FrameRow> rows()
    {
        if (!fs::exists(support / "quorvel.sqlite"))
            return {};
        SQLiteConnection db(support / "quorvel.sqlite");
        return db.query("SELECT f.captured_at, f.segment_path, f.frame_index, f.idle_seconds, a.bundle_id, w.title "
                        "FROM frames f LEFT JOIN apps a ON a.id = f.app_id LEFT JOIN frame_windows w ON w.frame_id = f.id "
                        "ORDER BY f.id",
            {}, [](const SQLiteConnection::Row& row) {
                return FrameRow { static_cast<double>(row.int64(0)), row.string(1), row.int64(2),
                    row.optionalInt64(3), row.optionalString(4), row.optionalString(5) };
            });
    }

    std::vector<std::string> segmentsOf(const std::vector<FrameRow>& frames)
    {
        std::vector<std::string> paths;
        for (const auto& frame : frames)
            if (paths.empty() || paths.back() != frame.segmentPath)
                paths.push_back(frame.segmentPath);
        return paths;
    }

    fs::path support = folder / "support";
    std::shared_ptr<test::FakeDesktop> desktop = std::make_shared<test::FakeDesktop>();
    std::shared_ptr<test::FakeScreenCapture> capture = std::make_shared<test::FakeScreenCapture>();
    std::shared_ptr<test::FakeSleepInhibitor> inhibitor = std::make_shared<test::FakeSleepInhibitor>();
    std::shared_ptr<BrowserURLReader> browsers; // none: page addresses are never read
    std::shared_ptr<FrameRecorder> recorder;
    std::vector<FrameRecorder::Request> submitted;
    int framesSaved = 0;
    std::vector<std::string> finished;
    std::vector<std::optional<RecordingProblem>> problems;
    SegmentWriterFactory openWriter = openSegmentWriter;
    std::shared_ptr<test::FillingDisk> disk; // none: segments are written as they come
    bool quota = false; // a full disk still shows room: a quota is what ran out
    // The file system of the store and the recordings: 2 GiB, whose reserve is 16 MiB.
    std::uintmax_t capacity = std::uintmax_t { 2 } << 30;
    std::uintmax_t available = std::uintmax_t { 1 } << 30;
};


TEST_F(FrameRecorderTest, EachTickStoresOneFrameWithItsFacts)
{
    startRecording();
    advance(10);
    const auto frames = rows();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].capturedAt, at(0).secondsSince1970());
    EXPECT_EQ(frames[1].capturedAt, at(10).secondsSince1970());
    EXPECT_EQ(frames[0].segmentPath, frames[1].segmentPath);
    EXPECT_EQ(fs::path(frames[0].segmentPath).parent_path(), support / "recordings");
    EXPECT_EQ(frames[1].frameIndex, 1);
    EXPECT_EQ(frames[0].idleSeconds, 3);
    EXPECT_EQ(frames[0].app, "org.gnome.Terminal");
    EXPECT_EQ(frames[0].title, "notes — vim");

    ASSERT_EQ(submitted.size(), 2u);
    EXPECT_EQ(submitted[0].bundleID, "org.gnome.Terminal");
    EXPECT_EQ(submitted[0].title, "notes — vim");
    EXPECT_EQ(submitted[0].isInDock, true);
    EXPECT_EQ(submitted[0].time, at(0));
    EXPECT_EQ(framesSaved, 2);
    EXPECT_TRUE(state().holdsOffSleep);

    call(recorder->shutdown());
    EXPECT_THAT(finished, ElementsAre(frames[0].segmentPath));
    EXPECT_FALSE(inhibitor->isHeld());
}

// Quitting counts the time the helper will not run as absence from the moment the quit is asked
// for, before the rest of the quit (the model calls' end) has run; the recorder stops, finishing
// its segment, once the work handed back is awaited.
TEST_F(FrameRecorderTest, TheQuitMarksTheAwayStartWhenAskedForAndStopsTheRecorderWhenAwaited)
{
    startRecording();
    advance(10);
    const auto tracker = DeskReturnTracker::make(
        { clock, main, awayEvents, desktop, FlowAutoOff::make({ clock, main, center, awayEvents, postSoon }) }, {});
    auto quit = stopRecordingForQuit(*tracker, *recorder);
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(10));
    EXPECT_THAT(finished, IsEmpty());
    advance(5);
    call(std::move(quit));
    EXPECT_EQ(RecordingSettings::flowAwaySince(), at(10));
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_FALSE(inhibitor->isHeld());
}

TEST_F(FrameRecorderTest, BlockedAppsAndChangingWindowsGiveNoFrame)
{
    standard->set("blockedAppBundleIDs", SettingsValue(std::vector<std::string> { "org.gnome.Terminal" }));
    startRecording();
    EXPECT_THAT(rows(), IsEmpty());
    EXPECT_THAT(capture->filters, IsEmpty());

    standard->set("blockedAppBundleIDs", SettingsValue(std::vector<std::string> {}));
    // The front window changes while the picture is taken.
    desktop->onFrontWindow = [this] {
        desktop->onFrontWindow = nullptr;
        desktop->showFront("org.mozilla.thunderbird", "Inbox", 200);
    };
    advance(10);
    EXPECT_EQ(capture->filters.size(), 1u);
    EXPECT_THAT(rows(), IsEmpty());
    EXPECT_THAT(submitted, IsEmpty());
    EXPECT_EQ(framesSaved, 0);
}

// A read of the page address that fails after the picture is taken is repeated; ticks whose
// address cannot be read are said once when they begin, with the reason, and once when they end;
// a Chromium-family browser is asked to build its page tree until it could be asked.
TEST_F(FrameRecorderTest, AFrontBrowsersPageIsRecordedWhenItsAddressReadsAndUnreadableTicksAreSaidOnce)
{
    const auto reader = std::make_shared<test::FakeBrowserReader>();
    browsers = reader;
    const AccessibilityWindow page { { 100, 100, 800, 600 }, std::vector<std::string> { "https://docs.example/a" } };
    const AccessibilityWindow hidden { { 100, 100, 800, 600 }, std::nullopt, PageAddressProblem::hiddenTree };
    desktop->showFront("org.chromium.Chromium", "Docs - Chromium", 300);
    reader->window = page;
    reader->reads = { { page }, { hidden } }; // the read after the picture fails
    reader->exposes = false;
    test::LogRecorder log;
    startRecording();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(submitted.back().host, "docs.example");
    EXPECT_GE(reader->exposed.size(), 2u) << "each read asks again";

    reader->exposes = true;
    const auto asked = reader->exposed.size();
    reader->window = hidden;
    advance(10);
    advance(10);
    EXPECT_EQ(rows().size(), 1u);
    reader->window = page;
    advance(10);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(reader->exposed.size(), asked + 1) << "asked until it could be asked";
    const auto began = log.messagesContaining("No frames are recorded while org.chromium.Chromium is in front");
    ASSERT_EQ(began.size(), 1u);
    EXPECT_THAT(began[0], testing::HasSubstr(describe(PageAddressProblem::hiddenTree)));
    EXPECT_EQ(log.messagesContaining("2 ticks went unrecorded while the page address of org.chromium.Chromium").size(), 1u);
}

// Ticks that go by while a read waits (for the page-address reader, say) count: with the front
// page read, as ticks of their own; with it unreadable, in the run of unrecorded ticks, which is
// said when it ends, also when recording stops or the helper quits.
TEST_F(FrameRecorderTest, TicksThatGoByWhileAReadWaitsAndRunsOfUnrecordedTicksAreCountedWhateverEndsThem)
{
    const auto reader = std::make_shared<test::FakeBrowserReader>();
    browsers = reader;
    desktop->showFront("org.mozilla.firefox", "Docs — Mozilla Firefox", 300);
    const AccessibilityWindow page { { 0, 0, 800, 600 }, std::vector<std::string> { "https://docs.example/a" } };
    reader->window = page;
    int reads = 0;
    std::set<int> waitingReads { 1 }; // the reads, counted from 1, that take 12 s
    reader->onRead = [&] {
        if (waitingReads.contains(++reads))
            clock->advance(12);
    };
    test::LogRecorder log;
    startRecording(); // the tick at 0 takes 12 s: the one at 10 goes by
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(log.messagesContaining("1 tick went unrecorded while the tick before took 12.0 s (12.0 s of it reading "
                                     "page addresses)").size(), 1u);

    const std::string failure = "the page-address reader ended with signal 9 (SIGKILL), and the one that took its "
                                "place did not answer within 6.3 s";
    reader->window.reset();
    reader->reads = { { std::nullopt, failure } };
    waitingReads = { reads + 2 }; // in the second unrecorded tick
    advance(10); // 22: the tick at 20
    advance(10); // 32: the tick at 30 reads for 12 s, and the one at 40 goes by
    advance(6); // 50
    advance(10); // 60
    EXPECT_EQ(rows().size(), 1u);
    const auto began = log.messagesContaining("No frames are recorded while org.mozilla.firefox is in front");
    ASSERT_EQ(began.size(), 1u);
    EXPECT_THAT(began[0], testing::HasSubstr("as " + failure));
    EXPECT_THAT(log.messagesContaining("went unrecorded"), testing::SizeIs(1)) << "the run goes on";
    enableRecording(false);
    advance(10);
    EXPECT_EQ(log.messagesContaining("5 ticks went unrecorded while the page address of org.mozilla.firefox").size(), 1u);

    enableRecording();
    advance(10);
    advance(10);
    call(recorder->quit());
    EXPECT_EQ(log.messagesContaining("2 ticks went unrecorded while the page address of org.mozilla.firefox").size(), 1u);
}

// Another program holds the store: the frames are recorded at the interval all the same, their
// rows wait and go in, in order, once the store takes writes, and a segment finished meanwhile is
// handed on for analysis only then. What still waits when the helper quits is said to be lost.
TEST_F(FrameRecorderTest, FrameRowsABusyStoreRefusesWaitAndGoInInOrderOnceItTakesWrites)
{
    startRecording();
    ASSERT_EQ(rows().size(), 1u);
    test::LogRecorder log;
    auto lock = std::make_unique<test::StoreLock>(support / "quorvel.sqlite");
    lock->hold(test::StoreLock::Begin::exclusive);
    advance(10);
    desktop->pointerMonitor = 1; // another picture size: the segment is finished with a row waiting
    advance(10);
    EXPECT_EQ(state().waitingRows, 2u);
    EXPECT_EQ(capture->filters.size(), 3u) << "a picture at every tick";
    EXPECT_EQ(submitted.size(), 3u) << "the quick judge has every frame";
    EXPECT_EQ(framesSaved, 1);
    EXPECT_THAT(finished, IsEmpty()) << "its rows are not all in";
    EXPECT_EQ(log.messagesContaining("Frame rows wait: the store takes no writes now").size(), 1u);

    lock->release();
    advance(FrameRecorder::rowRetryDelay); // the rows go in before the next tick
    const auto frames = rows();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].capturedAt, at(10).secondsSince1970());
    EXPECT_EQ(frames[1].frameIndex, 1);
    EXPECT_EQ(frames[2].capturedAt, at(20).secondsSince1970());
    EXPECT_EQ(frames[2].frameIndex, 0);
    EXPECT_NE(frames[2].segmentPath, frames[1].segmentPath);
    EXPECT_THAT(finished, ElementsAre(frames[0].segmentPath));
    EXPECT_EQ(framesSaved, 2);
    EXPECT_EQ(state().waitingRows, 0u);
    EXPECT_EQ(log.messagesContaining("The rows of 2 frames that waited for the store are written").size(), 1u);

    lock->hold();
    advance(5); // 30
    call(recorder->quit());
    settle();
    EXPECT_EQ(log.messagesContaining("1 frame stays without its row: the store took no writes before the helper quit").size(), 1u)
        << testing::PrintToString(log.messagesContaining("frame"));
    EXPECT_EQ(finished.size(), 2u) << "handed on once the rows that waited are given up";
    lock.reset();
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(FrameRecorderTest, SegmentsRotateOnAnotherPictureSizeAndAfterTenMinutes)
{
    startRecording();
    desktop->pointerMonitor = 1; // 1440x900: another aspect ratio
    advance(10);
    desktop->pointerMonitor = 0;
    for (int tick = 0; tick < 61; ++tick)
        advance(10);
    const auto frames = rows();
    const auto segments = segmentsOf(frames);
    ASSERT_EQ(segments.size(), 4u);
    EXPECT_EQ(frames.back().frameIndex, 0); // 600 s after the third segment opened
    EXPECT_THAT(finished, ElementsAre(segments[0], segments[1], segments[2]));
}

TEST_F(FrameRecorderTest, ALockFinishesTheSegmentAndCapturingResumesFiveSecondsAfterTheLastInterruption)
{
    startRecording();
    ASSERT_EQ(rows().size(), 1u);
    call(recorder->setInterruption(RecordingInterruption::screenLock, true));
    call(recorder->setInterruption(RecordingInterruption::screenSaver, true));
    settle();
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_FALSE(state().looping);

    // An unlock that no lock preceded changes nothing.
    call(recorder->setInterruption(RecordingInterruption::sleep, false));
    call(recorder->setInterruption(RecordingInterruption::screenLock, false));
    advance(60);
    EXPECT_EQ(rows().size(), 1u);
    call(recorder->setInterruption(RecordingInterruption::screenSaver, false));
    EXPECT_TRUE(state().resuming);
    call(recorder->startLoop()); // refused while resuming
    advance(4.9);
    EXPECT_EQ(rows().size(), 1u);
    advance(0.1);
    const auto frames = rows();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].capturedAt, at(65).secondsSince1970());
    EXPECT_NE(frames[1].segmentPath, frames[0].segmentPath);
}

TEST_F(FrameRecorderTest, SleepFinishesTheSegmentThenLetsTheMachineSleep)
{
    startRecording();
    ASSERT_TRUE(inhibitor->isHeld());
    call(recorder->setInterruption(RecordingInterruption::sleep, true));
    settle();
    EXPECT_FALSE(inhibitor->isHeld());
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(test::framesIn(finished[0]), 1);

    clock->simulateSuspend(3600);
    call(recorder->setInterruption(RecordingInterruption::sleep, false));
    advance(5);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_TRUE(inhibitor->isHeld());
    EXPECT_EQ(inhibitor->taken, 2);
}

TEST_F(FrameRecorderTest, CaptureFailuresBackOff)
{
    capture->failing = true;
    startRecording();
    EXPECT_EQ(state().captureFailures, 1);
    // Each further attempt waits out the delay of the failures so far: 60, 120, 300, 600, 600 s.
    for (const auto& [delay, failures] : std::vector<std::pair<double, int>> { { 60, 2 }, { 120, 3 }, { 300, 4 }, { 600, 5 } }) {
        advance(delay - 10);
        EXPECT_EQ(state().captureFailures, failures - 1);
        advance(10);
        EXPECT_EQ(state().captureFailures, failures);
    }
    capture->failing = false;
    advance(600);
    EXPECT_EQ(state().captureFailures, 0);
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(FrameRecorderTest, RecordingOffOrStoppedClosesTheSegmentAndTakesNoPicture)
{
    startRecording();
    enableRecording(false);
    advance(10);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_EQ(capture->filters.size(), 1u);

    enableRecording();
    shared()->set("recordingPausedUntil", SettingsValue(at(3600)));
    advance(10);
    EXPECT_EQ(capture->filters.size(), 1u);
    desktop->locked = true;
    shared()->removeObject("recordingPausedUntil");
    advance(10);
    EXPECT_EQ(capture->filters.size(), 1u);
    desktop->locked = false;
    standard->set("captureIntervalSeconds", SettingsValue(60));
    advance(10);
    EXPECT_EQ(capture->filters.size(), 2u);
    advance(59);
    EXPECT_EQ(capture->filters.size(), 2u);
    advance(1);
    EXPECT_EQ(capture->filters.size(), 3u);
}

TEST_F(FrameRecorderTest, NoPictureWhileTheAppHoldsCapture)
{
    startRecording();
    ASSERT_EQ(capture->filters.size(), 1u);
    shared()->set("captureHeldUntil", SettingsValue(clock->now().adding(15)));
    advance(10);
    EXPECT_EQ(capture->filters.size(), 1u);
    EXPECT_TRUE(finished.empty()) << "a hold keeps the segment open";
    advance(10);
    EXPECT_EQ(capture->filters.size(), 2u) << "the hold's end passed: an app that died frees capture";
    shared()->set("captureHeldUntil", SettingsValue(clock->now().adding(120)));
    advance(10);
    EXPECT_EQ(capture->filters.size(), 3u) << "an end more than a minute ahead is not honoured";
}

TEST_F(FrameRecorderTest, AStoreFileThatIsNoStoreKeepsFramesOutUntilItOpensAndIsSaidOnce)
{
    fs::create_directories(support);
    std::ofstream(support / "quorvel.sqlite") << "not a store";
    test::LogRecorder log;
    startRecording();
    advance(10);
    advance(10);
    EXPECT_EQ(problems.back(), RecordingProblem::storeUnavailable);
    EXPECT_EQ(framesSaved, 0);
    EXPECT_EQ(log.messagesContaining("기록 저장소를 열 수 없음").size(), 1u) << "tried at each frame, said once";

    // A store again (made anew, say): recording goes on by itself.
    fs::remove(support / "quorvel.sqlite");
    advance(10);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(problems.back(), std::nullopt);
}

// The store file was not there when the helper started (on a drive mounted later, say): the
// segment its last run left cut short is recovered when the store opens at the first frame.
TEST_F(FrameRecorderTest, ACutSegmentIsRecoveredWhenTheStoreOpensLate)
{
    std::string cut;
    {
        FrameStore store(storeEnvironment());
        auto& segment = store.openSegment(64, 36);
        cut = segment.path().string();
        for (int index = 0; index < 3; ++index)
            store.database().insertFrame({ at(index - 30), cut, segment.append(PixelImage(64, 36)).value() });
        // The helper ends here while the last frame is written out.
    }
    fs::resize_file(cut, fs::file_size(cut) - 5);
    const auto away = folder / "away.sqlite";
    fs::rename(support / "quorvel.sqlite", away);
    enableRecording(false);
    startRecording();
    fs::rename(away, support / "quorvel.sqlite");

    enableRecording();
    call(recorder->startLoop());
    settle();
    const auto frames = rows();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].segmentPath, cut);
    EXPECT_EQ(frames[1].frameIndex, 1);
    EXPECT_NE(frames[2].segmentPath, cut);
    EXPECT_EQ(test::framesIn(cut), 2);
}

TEST_F(FrameRecorderTest, BelowTheReserveRecordingStopsKeepingItsFramesAndResumesWithTwiceAsMuchRoom)
{
    startRecording();
    advance(10);
    available = (16 << 20) - 1;
    advance(10);
    EXPECT_EQ(capture->filters.size(), 2u);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(test::framesIn(finished[0]), 2);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_TRUE(state().outOfRoom);
    EXPECT_EQ(problems.back(), RecordingProblem::diskFull);

    available = 20 << 20;
    advance(10);
    EXPECT_EQ(capture->filters.size(), 2u);
    available = 32 << 20;
    advance(10);
    EXPECT_EQ(capture->filters.size(), 3u);
    const auto frames = rows();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NE(frames[2].segmentPath, frames[1].segmentPath);
    EXPECT_EQ(problems.back(), std::nullopt);
    EXPECT_FALSE(state().outOfRoom);
}

TEST_F(FrameRecorderTest, AWriteRefusedForWantOfRoomKeepsTheFramesBeforeItAndStopsRecording)
{
    disk = std::make_shared<test::FillingDisk>();
    disk->framesLeft = 2;
    openWriter = disk->writers();
    startRecording();
    advance(10);
    advance(10);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(test::framesIn(finished[0]), 2);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(problems, (std::vector<std::optional<RecordingProblem>> { RecordingProblem::diskFull }));
    advance(10);
    EXPECT_EQ(capture->filters.size(), 3u) << "no picture while the disk is full";

    // Room again.
    disk->makeRoom(1);
    advance(10);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(problems.back(), std::nullopt);

    // A quota used up while the file system shows room: the recorder waits for the capture
    // failures' delay before it writes again.
    quota = true;
    advance(10);
    EXPECT_EQ(problems.back(), RecordingProblem::diskFull);
    const auto pictures = capture->filters.size();
    advance(50);
    EXPECT_EQ(capture->filters.size(), pictures);
    disk->makeRoom(1);
    advance(10);
    EXPECT_EQ(capture->filters.size(), pictures + 1);
    EXPECT_EQ(rows().size(), 4u);

    // Recording turned off forgets it.
    advance(10);
    EXPECT_TRUE(state().outOfRoom);
    call(recorder->shutdown());
    settle();
    EXPECT_FALSE(state().outOfRoom);
    EXPECT_EQ(problems.back(), std::nullopt);
}

} // namespace
} // namespace quorvel
