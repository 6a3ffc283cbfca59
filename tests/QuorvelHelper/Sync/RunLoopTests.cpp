// The registrar's run loop on the test's virtual clock and main executor: which notices ask for
// a run, what a run does for each state of the keyring and the sync switch, and the recorded-day
// checks, against the fake account server and a store file.

#include <atomic>
#include <future>

#include <gmock/gmock.h>

#include "AccountCore/AccountSession.hpp"
#include "AppSupport/AccountKeychain.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "QuorvelHelper/Recording/FlowAutoOff.hpp"
#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"
#include "tests/support/LogRecorder.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Counts the keyring reads: every sync run begins with one for the session.
class CountingSecretStore : public test::MemorySecretStore {
public:
    std::optional<Item> read(const ItemKey& key) override
    {
        if (key.service.ends_with(AccountKeychain::sessionServiceSuffix))
            ++sessionReads;
        return MemorySecretStore::read(key);
    }
    std::atomic<int> sessionReads = 0;
};

class RunLoopTest : public test::RegistrarTest {
protected:
    RunLoopTest()
    {
        standard->set("workScheduleEnabled", SettingsValue(false));
        auto services = environment();
        services.secrets = keyring;
        registrar = ContextRegistrar::make(std::move(services));
        db->execute("DELETE FROM registration_queue");
    }
    // A run or check still under way ends first, so that the registrar and its observers go
    // before the main executor does, and its scheduler's waits end.
    ~RunLoopTest() override
    {
        EXPECT_TRUE(runUntil([&] { return registrar.use_count() == 1; }));
        registrar.reset();
        settle(); // a wait just spawned reaches its sleep
        advance(3600); // and finds the scheduler gone
    }

    // The app marked both items as shared with the helper, so that every run reads the keyring.
    void shareItems()
    {
        const AccountKeychain app(*Url::parse(server.baseURL()), keyring, shared(), "co.brenlow.quorvel");
        shared()->set(app.sessionItem().flagKey(), SettingsValue(true));
        shared()->set(app.syncKeyItem().flagKey(), SettingsValue(true));
    }
    void signIn()
    {
        const AccountKeychain app(*Url::parse(server.baseURL()), keyring, shared(), "co.brenlow.quorvel");
        ASSERT_TRUE(app.write(byteView(AccountSession { token, "me@example.com" }.encoded()), app.sessionItem()));
        ASSERT_TRUE(app.write(Bytes(32, 0x5A), app.syncKeyItem()));
    }
    // Runs the main executor until the condition holds (at most 30 s).
    bool runUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (context.stopped())
                context.restart();
            context.run_one_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Requests the server received with this start ("PUT /v1/heartbeat").
    int count(const std::string& line) const
    {
        int found = 0;
        for (const auto& request : server.requests())
            found += (request.method + " " + request.target).starts_with(line);
        return found;
    }
    // Runs so far: each reads the session once.
    int runs() const { return keyring->sessionReads; }
    void frame(Date at)
    {
        db->run("INSERT INTO frames (captured_at, segment_path, frame_index) VALUES (?, 's', 0)", { SQLiteValues::seconds(at) });
    }

    std::shared_ptr<CountingSecretStore> keyring = std::make_shared<CountingSecretStore>();
};

TEST_F(RunLoopTest, WithoutAServerTheQueueGoesOnceAndNothingAsksForARun)
{
    auto services = environment();
    services.server = std::nullopt;
    services.secrets = keyring;
    registrar = ContextRegistrar::make(std::move(services));
    db->run("INSERT INTO registration_queue (kind, record_id) VALUES ('context', 1)");
    registrar->start();
    ASSERT_TRUE(runUntil([&] { return queue().empty(); }));

    registrar->settingsChanged();
    registrar->userReturned();
    registrar->accountChanged(); // a run, which stops at once
    settle();
    EXPECT_EQ(runs(), 0);
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(RunLoopTest, TheSameContextWithNothingQueuedAsksForNoRun)
{
    signIn();
    registrar->start();
    registrar->accountChanged();
    ASSERT_TRUE(runUntil([&] { return runs() == 1 && count("PUT /v1/heartbeat") == 2; }));
    settle();

    // The heartbeat reported no context: the same again, queued or not, is no news.
    registrar->currentContextChanged(std::nullopt, std::nullopt, false);
    registrar->currentContextChanged(std::nullopt, at(0), false);
    // A flow-clock notice that changes nothing of the flow signal is none either.
    center->post(FlowAutoOff::flowClockDidChange);
    settle();
    EXPECT_EQ(runs(), 1);

    // Queued rows ask every time.
    for (const int run : { 2, 3 }) {
        registrar->currentContextChanged(std::nullopt, std::nullopt, true);
        ASSERT_TRUE(runUntil([&] { return runs() == run && count("PUT /v1/heartbeat") == run + 1; })) << run;
        settle();
    }
    // Another context asks too.
    registrar->currentContextChanged(5, at(0), false);
    ASSERT_TRUE(runUntil([&] { return runs() == 4 && count("PUT /v1/heartbeat") == 6; }));
    EXPECT_EQ(registrar->reportedCurrentID(), std::optional<std::optional<std::int64_t>>(5));
}

TEST_F(RunLoopTest, ARunForASignedOutAccountEmptiesTheQueueAndIsRetriedEveryMinute)
{
    shareItems(); // the items were deleted
    registrar->start();
    db->run("INSERT INTO registration_queue (kind, record_id) VALUES ('context', 1)");
    registrar->accountChanged();
    ASSERT_TRUE(runUntil([&] { return runs() == 1 && queue().empty(); }));
    settle();
    advance(59);
    EXPECT_EQ(runs(), 1);
    advance(1);
    ASSERT_TRUE(runUntil([&] { return runs() == 2; }));
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(RunLoopTest, AnUnreadableKeyringStopsRunsUntilASessionIsLoaded)
{
    const test::LogRecorder log;
    signIn();
    keyring->failing = true;
    registrar->start();
    registrar->accountChanged();
    ASSERT_TRUE(runUntil([&] { return !log.messagesContaining("맥락 등록 중지").empty(); }));
    settle();
    EXPECT_THAT(log.messagesContaining("맥락 등록"), ElementsAre("맥락 등록 중지: 세션이나 데이터 키를 읽지 못함"));

    registrar->accountChanged();
    registrar->currentContextChanged(3, at(0), true);
    advance(600);
    EXPECT_EQ(runs(), 1);

    keyring->failing = false;
    registrar->sessionLoaded();
    ASSERT_TRUE(runUntil([&] { return runs() == 2 && count("PUT /v1/heartbeat") == 2; }));
}

TEST_F(RunLoopTest, SyncSwitchedOffDuringAnUploadEndsTheRunAndTheNextTakesTheOffSteps)
{
    const test::LogRecorder log;
    signIn();
    registrar->start();
    registrar->accountChanged();
    ASSERT_TRUE(runUntil([&] { return count("PUT /v1/heartbeat") == 2; }));
    settle();

    // Switched off while the next run asks for the phone's requests.
    std::promise<void> answer;
    server.holdNext("GET", "v1/mobile-context-changes", answer.get_future().share());
    db->run("INSERT INTO registration_queue (kind, record_id) VALUES ('context', 1)");
    registrar->currentContextChanged(std::nullopt, std::nullopt, true);
    ASSERT_TRUE(runUntil([&] { return count("GET /v1/mobile-context-changes") == 1; }));
    shared()->set("syncOn." + Url::parse(server.baseURL())->text(), SettingsValue(false));
    registrar->settingsChanged();
    answer.set_value();
    ASSERT_TRUE(runUntil([&] { return count("DELETE /v1/sync-data") == 2 && queue().empty(); }));
    settle();

    EXPECT_THAT(log.messagesContaining("맥락 등록"), IsEmpty());
    EXPECT_EQ(count("GET /v1/mobile-note-changes"), 0) << "nothing after the switch";
    EXPECT_THAT(queue(), IsEmpty());
    // Stopped: nothing asks for a run until the account or the switch changes.
    const int before = runs();
    registrar->currentContextChanged(9, at(0), true);
    advance(600);
    EXPECT_EQ(runs(), before);
}

TEST_F(RunLoopTest, RecordedDaysAreQueuedAsTheNewestFrameMoves)
{
    signIn();
    keyring->failing = true; // runs refuse, so they leave the queue alone
    registrar->start();
    const auto days = [&] {
        auto lines = queue();
        db->execute("DELETE FROM registration_queue");
        return lines;
    };
    // A notice whose check runs to its end; one within a minute of the last check starts none.
    const auto check = [&] {
        registrar->currentContextChanged(1, at(0), false);
        ASSERT_TRUE(runUntil([&] { return !registrar->isCheckingRecordedDays(); }));
    };
    frame(at(-600));
    check();
    EXPECT_THAT(days(), ElementsAre("recorded_day 20250313", "recorded_day 20250314")) << "the first check: yesterday too";

    frame(at(-300));
    advance(30);
    registrar->currentContextChanged(1, at(0), false);
    settle();
    EXPECT_THAT(days(), IsEmpty()) << "within a minute of the last check";

    advance(30);
    check();
    EXPECT_THAT(days(), ElementsAre("recorded_day 20250314")) << "the same day: today only";

    // After midnight with a new frame: the day of the last check and the new one.
    advance(14 * 3600);
    frame(clock->now());
    check();
    EXPECT_THAT(days(), ElementsAre("recorded_day 20250314", "recorded_day 20250315"));
}

TEST_F(RunLoopTest, ACheckThatFindsTheSameNewestFrameOnlyRefreshesItsTime)
{
    signIn();
    keyring->failing = true; // runs refuse, so they leave the queue alone
    registrar->start();
    // Each notice's check runs to its end, so that none is dropped for one still under way.
    const auto ask = [&] {
        registrar->currentContextChanged(1, at(0), false);
        ASSERT_TRUE(runUntil([&] { return !registrar->isCheckingRecordedDays(); }));
    };
    frame(at(-600));
    ask();
    ASSERT_EQ(queue().size(), 2U);
    db->execute("DELETE FROM registration_queue");

    // A minute on, the newest frame is the same: nothing is queued, but the minute starts again.
    advance(60);
    ask();
    EXPECT_THAT(queue(), IsEmpty());
    frame(at(-300));
    advance(30);
    ask();
    EXPECT_THAT(queue(), IsEmpty()) << "within a minute of the refreshed check";
    advance(30);
    ask();
    EXPECT_THAT(queue(), ElementsAre("recorded_day 20250314"));
}

} // namespace
} // namespace quorvel
