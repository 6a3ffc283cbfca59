#include "QuorvelHelper/Recording/FrameRecorder.hpp"

#include <signal.h>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/WaitUntil.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

#include <gmock/gmock.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct Row {
    std::string segmentPath;
    std::optional<std::string> app;
    std::optional<std::string> title;
};

std::vector<Row> frameRows(const fs::path& store)
{
    SQLiteConnection db(store);
    return db.query("SELECT f.segment_path, a.bundle_id, w.title FROM frames f LEFT JOIN apps a ON a.id = f.app_id "
                    "LEFT JOIN frame_windows w ON w.frame_id = f.id ORDER BY f.id",
        {}, [](const SQLiteConnection::Row& row) {
            return Row { row.string(0), row.optionalString(1), row.optionalString(2) };
        });
}

std::size_t segmentCount(const std::vector<Row>& rows)
{
    std::set<std::string> paths;
    for (const auto& row : rows)
        paths.insert(row.segmentPath);
    return paths.size();
}

FrameStore::Environment storeIn(const fs::path& data, std::shared_ptr<Clock> clock)
{
    return { data, [](const std::string&) { return std::nullopt; }, openSegmentWriter, makeSegmentFrameReader(),
        std::move(clock), true };
}

// The recorder on a desktop of the test's own with the real desktop probe, screenshots and
// segment files, on the virtual clock.
class RecorderDesktopTest : public test::HelperTest {
protected:
    RecorderDesktopTest() { enableRecording(); }
    ~RecorderDesktopTest() override
    {
        if (recorder)
            test::runUntilDone(context, recorder->shutdown(), std::chrono::seconds(60));
    }

    std::shared_ptr<X11DesktopProbe> probe()
    {
        X11DesktopProbe::Options options;
        options.display = desktop.display();
        return std::make_shared<X11DesktopProbe>(options);
    }

    void startRecording()
    {
        recorder = FrameRecorder::make({ main, main, clock, probe(),
                                           std::make_shared<X11ScreenCapture>(desktop.display()), nullptr, nullptr,
                                           storeIn(support, clock) },
            { [this](FrameRecorder::Request) { ++submitted; }, {}, {} });
        test::runUntilDone(context, recorder->start());
        settle();
    }

    test::XvfbDesktop desktop;
    fs::path support = folder / "support";
    std::shared_ptr<FrameRecorder> recorder;
    int submitted = 0;
};

TEST_F(RecorderDesktopTest, RecordsTheFrontWindowOfARealDesktop)
{
    const auto notes = desktop.openXterm("Notes", "meeting notes", 100, 100);
    startRecording();
    const auto app = probe()->frontWindow().value().appID.value();
    auto rows = frameRows(support / "quorvel.sqlite");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].app, app);
    EXPECT_EQ(rows[0].title, "meeting notes");
    EXPECT_EQ(fs::path(rows[0].segmentPath).parent_path(), support / "recordings");

    standard->set("blockedAppBundleIDs", SettingsValue(std::vector<std::string> { app }));
    advance(10);
    EXPECT_EQ(frameRows(support / "quorvel.sqlite").size(), 1u);
    EXPECT_EQ(submitted, 1);
    standard->removeObject("blockedAppBundleIDs");

    // Two monitors of other shapes: the pointer's monitor decides the picture size.
    desktop.setMonitors({ { "L", 0, 0, 960, 1080 }, { "R", 960, 0, 960, 540 } });
    desktop.xdotool({ "mousemove", "100", "100" });
    advance(10);
    desktop.xdotool({ "mousemove", "1500", "200" });
    advance(10);
    rows = frameRows(support / "quorvel.sqlite");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(segmentCount(rows), 3u);

    // Ten minutes later the segment rotates.
    for (int tick = 0; tick < 60; ++tick)
        advance(10);
    EXPECT_EQ(segmentCount(frameRows(support / "quorvel.sqlite")), 4u);
}

TEST_F(RecorderDesktopTest, AThreeMinuteLockSplitsTheRecordedTime)
{
    const auto notes = desktop.openXterm("Notes", "notes", 100, 100);
    startRecording();
    for (int tick = 0; tick < 6; ++tick)
        advance(10);
    test::runUntilDone(context, recorder->setInterruption(RecordingInterruption::screenLock, true));
    advance(180);
    test::runUntilDone(context, recorder->setInterruption(RecordingInterruption::screenLock, false));
    advance(5);
    for (int tick = 0; tick < 6; ++tick)
        advance(10);
    test::runUntilDone(context, recorder->shutdown());

    const auto store = ContextStore::open(support / "quorvel.sqlite", [](const std::string&) { return std::nullopt; });
    const auto recorded = store->workTime(at(-3600), at(3600)).recorded;
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_LE(recorded[0].start, at(0));
    EXPECT_LT(recorded[0].end, recorded[1].start);
}

// The recorder as a program of its own, recording in real time every 5 s.
class RecorderProgramTest : public testing::Test {
protected:
    RecorderProgramTest()
    {
        UserDefaults settings(SettingsFolder::open(data / "settings"), "co.brenlow.quorvel");
        settings.set("recordingEnabled", SettingsValue(true));
        settings.set("captureIntervalSeconds", SettingsValue(5));
    }

    std::unique_ptr<test::Subprocess> startProgram()
    {
        auto program = std::make_unique<test::Subprocess>(test::Subprocess::Options {
            { test::builtProgram("quorvel-recorder-probe").string(), data.string() }, desktop.environment(), false, true });
        EXPECT_EQ(program->readLine(), "recording");
        return program;
    }

    bool waitForFrames(std::size_t count)
    {
        return test::waitUntil(
            [&] {
                try {
                    return fs::exists(store) && frameRows(store).size() >= count;
                } catch (const SQLiteConnection::Failure&) {
                    return false; // the recorder is still making the store
                }
            },
            std::chrono::seconds(40));
    }

    test::XvfbDesktop desktop;
    test::TemporaryDirectory folder;
    fs::path data = folder / "data";
    fs::path store = data / "quorvel.sqlite";
};

TEST_F(RecorderProgramTest, QuittingFinishesTheSegmentWithEveryIndexedFrame)
{
    const auto notes = desktop.openXterm("Notes", "notes", 100, 100);
    auto program = startProgram();
    ASSERT_TRUE(waitForFrames(2));
    program->signal(SIGTERM);
    EXPECT_EQ(program->wait(std::chrono::seconds(60)), 0); // room for a loaded machine: it ends after one segment is finished
    // The time it will not run counts as absence.
    UserDefaults shared(SettingsFolder::open(data / "settings"), "co.brenlow.quorvel.helper");
    EXPECT_TRUE(shared.date("flowAwaySince"));

    const auto rows = frameRows(store);
    ASSERT_EQ(segmentCount(rows), 1u);
    auto probe = std::make_unique<test::Subprocess>(test::Subprocess::Options { { "/usr/bin/ffprobe", "-v", "error",
        "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0",
        rows[0].segmentPath }, {}, false, true });
    EXPECT_EQ(probe->readLine(), std::to_string(rows.size()));
}

} // namespace
} // namespace quorvel
