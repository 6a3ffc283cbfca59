// The sync pass and the account plans against a store file and the fake account server: what
// goes up in which order, how refusals and failures end or do not end the pass, and what the
// phone can open of it afterwards.

#include <algorithm>
#include <chrono>
#include <future>
#include <utility> // before the Boost headers (Boost 1.74)

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gmock/gmock.h>

#include "AccountCore/AccountFailure.hpp"
#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"
#include "tests/support/FakePhone.hpp"
#include "tests/support/LogRecorder.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Response = test::FakeAccountServer::Response;

class SyncPassTest : public test::RegistrarTest {
protected:
    SyncPassTest() { standard->set("workScheduleEnabled", SettingsValue(false)); }

    void project(std::int64_t id, const std::string& name)
    {
        db->run("INSERT INTO projects (id, name, color, icon, created_at, sort_order) VALUES (?, ?, 'blue', 'folder', 0, 0)",
            { id, name });
    }
    void context(std::int64_t id, const std::string& name, std::optional<std::int64_t> projectID = std::nullopt)
    {
        db->run("INSERT INTO contexts (id, productivity, name, about, status, latest, created_at, last_activity_at,"
                " prompt_version, project_id, pinned) VALUES (?, 'productive', ?, 'about', 'open', 'latest', ?, ?, 1, ?, 1)",
            { id, name, seconds(-7200), seconds(-600),
                projectID ? SQLiteConnection::Value(*projectID) : SQLiteConnection::Value(nullptr) });
    }
    void session(std::int64_t id, std::int64_t contextID, const std::string& name)
    {
        db->run("INSERT INTO sessions (id, context_id, name, start_at, end_at) VALUES (?, ?, ?, ?, ?)",
            { id, contextID, name, seconds(-7200), seconds(-3600) });
    }
    void activity(std::int64_t id, std::optional<std::int64_t> contextID, std::optional<std::int64_t> sessionID,
        const std::string& text = "did things")
    {
        const auto optional = [](std::optional<std::int64_t> value) {
            return value ? SQLiteConnection::Value(*value) : SQLiteConnection::Value(nullptr);
        };
        db->run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, context_id, session_id,"
                " prompt_version) VALUES (?, 1, ?, ?, 'app', ?, '', ?, ?, 1)",
            { id, seconds(-7000), seconds(-6900), text, optional(contextID), optional(sessionID) });
    }
    void frame(Date at)
    {
        db->run("INSERT INTO frames (captured_at, segment_path, frame_index) VALUES (?, 's', 0)",
            { SQLiteValues::seconds(at) });
    }
    static std::int64_t seconds(double offset) { return static_cast<std::int64_t>(at(offset).secondsSince1970()); }

    void pass()
    {
        const auto connection = connect();
        run(registrar->syncPass(connection, *store));
    }
    // A first pass over an empty store, so that the account's hash is stored and the queue empty.
    void signedInBefore()
    {
        pass();
        db->execute("DELETE FROM registration_queue");
        sentBefore = server.requests().size();
    }
    // "METHOD target" of the requests since signedInBefore.
    std::vector<std::string> sent() const
    {
        std::vector<std::string> lines;
        const auto requests = server.requests();
        for (std::size_t index = sentBefore; index < requests.size(); ++index)
            lines.push_back(requests[index].method + " " + requests[index].target);
        return lines;
    }
    // Where the first request that ends with `line` ("PUT /v1/heartbeat", "/v1/recorded-days/...")
    // was sent; the count of requests when there is none.
    std::ptrdiff_t position(const std::string& line) const
    {
        const auto lines = sent();
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& sent) { return sent.ends_with(line); })
            - lines.begin();
    }

    std::size_t sentBefore = 0;
    test::FakePhone phone { server, Bytes(32, 0x5A) };
};

TEST_F(SyncPassTest, TheFirstPassOfAnAccountReplacesTheServersCopyWithTheStore)
{
    server.store("contexts/99", "{}"); // another Mac's leftovers
    project(1, "Writing");
    context(10, "Quarterly report", 1);
    session(20, 10, "Drafting");
    activity(30, 10, 20, "wrote the summary");
    context(11, "Errands");
    activity(31, std::nullopt, std::nullopt, "loose end");
    const auto note = store->addNote(10, "check the numbers", at(-60), std::nullopt);
    frame(at(-86400)); // yesterday
    frame(at(-600)); // today

    pass();
    const auto lines = sent();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.at(0), "DELETE /v1/sync-data");
    EXPECT_EQ(lines.at(1), "PUT /v1/heartbeat");
    EXPECT_LT(position("/v1/recorded-days/2025-03-14"), position("PUT /v1/projects/1"))
        << "today's events first: " << testing::PrintToString(lines);
    EXPECT_LT(position("PUT /v1/notes/" + std::to_string(note->id)), position("/v1/recorded-days/2025-03-13"));
    EXPECT_EQ(lines.back(), "PUT /v1/heartbeat");
    EXPECT_THAT(queue(), IsEmpty());
    EXPECT_EQ(server.stored("contexts/99"), std::nullopt);

    // The phone reads the store's records back.
    EXPECT_EQ(phone.record("projects/1")->at("name"), "Writing");
    const auto report = phone.record("contexts/10");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->at("name"), "Quarterly report");
    EXPECT_EQ(report->at("sessions").at(0).at("name"), "Drafting");
    EXPECT_EQ(report->at("sessions").at(0).at("activities").at(0).at("text"), "wrote the summary");
    EXPECT_EQ(phone.record("contexts/11")->at("name"), "Errands");
    EXPECT_TRUE(phone.record("activities/31"));
    EXPECT_EQ(phone.record("notes/" + std::to_string(note->id))->at("text"), "check the numbers");
}

TEST_F(SyncPassTest, RecordsGoUpTwoHundredLinesAtATimeAndAFailureKeepsItsBatch)
{
    signedInBefore();
    for (std::int64_t id = 1; id <= 250; ++id)
        activity(id, std::nullopt, std::nullopt);
    server.script("PUT", "v1/activities/201", Response::json(401, R"({"code":"UNAUTHORIZED"})"));

    try {
        pass();
        ADD_FAILURE() << "the pass went on";
    } catch (const AccountFailure& failure) {
        EXPECT_EQ(failure.code(), AccountFailure::Code::unauthorized);
    }
    const auto left = queue();
    ASSERT_EQ(left.size(), 50u) << "the first batch was completed, the second stays";
    EXPECT_EQ(left.front(), "activity 201");
    EXPECT_EQ(sent().back(), "PUT /v1/activities/201");
}

TEST_F(SyncPassTest, ARefusedNestedContextGoesUpInPartsAndARefusedPartIsGivenUp)
{
    signedInBefore();
    const test::LogRecorder log;
    context(10, "Report");
    session(20, 10, "Drafting");
    activity(30, 10, 20);
    activity(31, 10, 20);
    server.script("PUT", "v1/contexts/10", Response::json(413, "{}"));
    server.script("PUT", "v1/activities/30", Response::json(400, "{}"));

    pass();
    const auto lines = sent();
    const auto context = position("PUT /v1/contexts/10");
    ASSERT_LE(context + 5, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_THAT(std::vector(lines.begin() + context, lines.begin() + context + 5),
        ElementsAre("PUT /v1/contexts/10", "PUT /v1/contexts/10", "PUT /v1/sessions/20", "PUT /v1/activities/30",
            "PUT /v1/activities/31"));
    EXPECT_THAT(log.messagesContaining("맥락 등록 거부: "), ElementsAre("맥락 등록 거부: activities/30"));
    EXPECT_THAT(queue(), IsEmpty());
    EXPECT_TRUE(phone.record("activities/31"));
}

TEST_F(SyncPassTest, AContextChangeDuringABatchIsReportedBeforeTheNextRequest)
{
    signedInBefore();
    activity(1, std::nullopt, std::nullopt);
    activity(2, std::nullopt, std::nullopt);
    // The user moves on while the first activity is on its way.
    std::promise<void> answer;
    server.holdNext("PUT", "v1/activities/1", answer.get_future().share());
    auto step = [&]() -> boost::asio::awaitable<void> {
        const auto connection = connect();
        auto move = [&]() -> boost::asio::awaitable<void> {
            boost::asio::steady_timer pause(main);
            // One look at the requests: another request arriving between two looks must not pass for it.
            while (std::ranges::count(sent(), std::string("PUT /v1/activities/1")) == 0) {
                pause.expires_after(std::chrono::milliseconds(2));
                co_await pause.async_wait(boost::asio::use_awaitable);
            }
            registrar->noteCurrentContext(42, at(0));
            answer.set_value();
        };
        boost::asio::co_spawn(main, move(), boost::asio::detached);
        co_await registrar->syncPass(connection, *store);
    };
    run(step());
    const auto lines = sent();
    const auto activity = position("PUT /v1/activities/1");
    ASSERT_LE(activity + 3, static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_THAT(std::vector(lines.begin() + activity, lines.begin() + activity + 3),
        ElementsAre("PUT /v1/activities/1", "PUT /v1/heartbeat", "PUT /v1/activities/2"));
}

TEST_F(SyncPassTest, AnEmptyQueueStillSettlesTheBoundaryTheIconsAndTheHeartbeat)
{
    signedInBefore();
    // Judged up to the end of the last activity: the judgments before it leave the server.
    const std::int64_t boundary = seconds(-600);
    db->run("INSERT INTO activities (id, batch_id, start_at, end_at, app, text, clues, prompt_version)"
            " VALUES (1, 1, ?, ?, 'app', 'text', '', 1)",
        { boundary - 900, boundary });
    db->run("INSERT INTO quick_judgments (id, judged_at) VALUES (1, ?), (2, ?)", { boundary - 1200, boundary });
    store->addIconUploads({ { Registration::AppSite::Kind::app, "org.example.App" } });
    db->execute("DELETE FROM registration_queue");

    pass();
    const auto lines = sent();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("GET /v1/mobile-context-changes")) << "the phone's requests first";
    EXPECT_LT(position("DELETE /v1/quick-judgments?before=" + std::to_string(boundary * 1000)),
        static_cast<std::ptrdiff_t>(lines.size()));
    EXPECT_EQ(lines.back(), "PUT /v1/heartbeat");
    EXPECT_THAT(queue(), IsEmpty());
}

TEST_F(SyncPassTest, SyncSwitchedOffDeletesOnlyThisAccountsCopy)
{
    signedInBefore();
    activity(1, std::nullopt, std::nullopt);
    const auto connection = connect();
    const auto registered = store->registeredTokenHash();
    ASSERT_TRUE(registered);

    run(registrar->perform(Registration::offSteps(connection.token, connection.cipher.keyID(), registered),
        connection, *store, AppChannel::calendar()));
    EXPECT_THAT(sent(), ElementsAre("DELETE /v1/sync-data"));
    EXPECT_THAT(queue(), IsEmpty());

    // Another account's copy stays; only the queue goes.
    activity(2, std::nullopt, std::nullopt);
    run(registrar->perform(Registration::offSteps(connection.token, connection.cipher.keyID(), "another account"),
        connection, *store, AppChannel::calendar()));
    EXPECT_THAT(sent(), ElementsAre("DELETE /v1/sync-data"));
    EXPECT_THAT(queue(), IsEmpty());
}

} // namespace
} // namespace quorvel
