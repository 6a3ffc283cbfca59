#include "QuorvelHelper/Recording/FrameRecorder.hpp"

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Session/DisplayPowerMonitor.hpp"
#include "Platform/Session/SleepInhibitor.hpp"
#include "Platform/Session/SystemAwayEvents.hpp"
#include "QuorvelHelper/Recording/RecordingInterruptionObserver.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"
#include "tests/QuorvelHelper/Recording/RecorderDoubles.hpp"
#include "tests/support/AwayServicesMock.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitUntil.hpp"

#include <gmock/gmock.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The recorder hearing the machine's lock, screensaver and sleep from stand-ins of logind and the
// screensaver on a bus of the test's own, and holding off sleep through logind, as the helper
// wires them; the desktop and its screenshots are doubles, the segments real.
class RecorderSystemEventsTest : public test::HelperTest {
protected:
    RecorderSystemEventsTest()
    {
        enableRecording();
        desktop->showFront("org.gnome.Terminal", "notes — vim");
        test::runUntilDone(context, awayEvents->ready());
        observer->start();
    }

    ~RecorderSystemEventsTest() override { test::runUntilDone(context, recorder->shutdown()); }

    // A capture holds off sleep first, which waits for logind's answer.
    bool recordedFrames(std::size_t count)
    {
        return test::waitUntil([&] {
            settle();
            return segmentPaths().size() >= count;
        });
    }

    // Lets the signals sent so far reach the recorder and what they start run.
    void deliver()
    {
        test::runUntilDone(context, bus->roundTrip());
        settle();
    }

    std::vector<std::string> segmentPaths()
    {
        if (!fs::exists(support / "quorvel.sqlite"))
            return {};
        SQLiteConnection db(support / "quorvel.sqlite");
        return db.query("SELECT segment_path FROM frames ORDER BY id", {},
            [](const SQLiteConnection::Row& row) { return row.string(0); });
    }

    bool holdsOffSleep() { return services.inhibitors().find("\"Quorvel\"") != std::string::npos; }

    test::PrivateBus privateBus;
    test::AwayServicesMock services { privateBus.address() };
    std::shared_ptr<DBusConnection> bus = DBusConnection::open(privateBus.address(), main);
    std::shared_ptr<SystemAwayEvents> awayEvents = std::make_shared<SystemAwayEvents>(SystemAwayEvents::Sources {
        bus, bus, test::AwayServicesMock::session, ":4242", DisplayPowerMonitor::defaultInterval });
    fs::path support = folder / "support";
    std::shared_ptr<test::FakeDesktop> desktop = std::make_shared<test::FakeDesktop>();
    std::vector<std::string> finished;
    std::shared_ptr<FrameRecorder> recorder = FrameRecorder::make(
        { main, main, clock, desktop, std::make_shared<test::FakeScreenCapture>(), nullptr,
            std::make_shared<LogindSleepInhibitor>(bus, "Quorvel"),
            { support, [](const std::string&) { return std::nullopt; }, openSegmentWriter, makeSegmentFrameReader(), clock,
                true } },
        { {}, {}, [this](const std::string& path) { finished.push_back(path); } });
    std::shared_ptr<RecordingInterruptionObserver> observer
        = RecordingInterruptionObserver::make({ main, awayEvents }, [recorder = recorder](RecordingInterruption interruption,
                                                                      bool active) {
              return recorder->setInterruption(interruption, active);
          });
};

TEST_F(RecorderSystemEventsTest, ALockFinishesTheSegmentAndCapturingResumesFiveSecondsAfterTheScreensaverEnds)
{
    test::runUntilDone(context, recorder->start());
    ASSERT_TRUE(recordedFrames(1));

    services.lockSession("Lock");
    services.screenSaverActive(true);
    deliver();
    EXPECT_EQ(finished.size(), 1u);

    services.lockSession("Unlock");
    deliver();
    advance(60);
    EXPECT_EQ(segmentPaths().size(), 1u) << "the screensaver still runs";

    services.screenSaverActive(false);
    deliver();
    advance(4.9);
    EXPECT_TRUE(test::runUntilDone(context, recorder->state()).resuming);
    EXPECT_EQ(segmentPaths().size(), 1u);
    advance(0.1);
    ASSERT_TRUE(recordedFrames(2));
    const auto paths = segmentPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NE(paths[1], paths[0]);
}

TEST_F(RecorderSystemEventsTest, SleepWaitsForTheSegmentToBeFinished)
{
    test::runUntilDone(context, recorder->start());
    ASSERT_TRUE(recordedFrames(1));
    advance(10);
    ASSERT_TRUE(recordedFrames(2));
    ASSERT_TRUE(holdsOffSleep());

    services.sleep(true);
    deliver();
    ASSERT_EQ(finished.size(), 1u);
    int frames = 0;
    makeSegmentFrameReader()->read(finished[0], [&](std::int64_t, const PixelImage&) { return ++frames, true; });
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(test::waitUntil([&] { return !holdsOffSleep(); })) << "logind still waits for the recorder";

    clock->simulateSuspend(3600);
    services.sleep(false);
    deliver();
    advance(5);
    EXPECT_TRUE(recordedFrames(3));
    EXPECT_TRUE(holdsOffSleep());
}

} // namespace
} // namespace quorvel
