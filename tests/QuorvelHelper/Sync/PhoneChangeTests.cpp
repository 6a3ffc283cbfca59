// The phone's requests: fetched from the fake account server as the fake phone left them,
// applied to a store file and the settings, and deleted on the server once applied.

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
#include "CapturePolicy/FlowOverride.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"
#include "tests/support/FakePhone.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Response = test::FakeAccountServer::Response;

std::int64_t millisecondsSince1970(Date date)
{
    return static_cast<std::int64_t>(date.secondsSince1970() * 1000);
}

class PhoneChangeTest : public test::RegistrarTest {
protected:
    PhoneChangeTest()
    {
        enableRecording();
        standard->set("workScheduleEnabled", SettingsValue(false));
    }

    void receive()
    {
        const auto connection = connect();
        run(registrar->receiveMobileChanges(connection, *store));
    }
    // "METHOD target" of every request so far.
    std::vector<std::string> sent() const
    {
        std::vector<std::string> lines;
        for (const auto& request : server.requests())
            lines.push_back(request.method + " " + request.target);
        return lines;
    }
    std::vector<std::string> deletes() const
    {
        std::vector<std::string> lines;
        for (const auto& line : sent()) {
            if (line.starts_with("DELETE "))
                lines.push_back(line);
        }
        return lines;
    }
    std::int64_t context(std::int64_t id, ContextProductivity productivity = ContextProductivity::productive)
    {
        return store->insertCreatedContext(id, "Context " + std::to_string(id), "", productivity, std::nullopt,
            std::nullopt, at(-7200));
    }
    std::optional<std::string> noteText(std::int64_t id) const
    {
        const auto note = store->note(id);
        return note ? std::optional(note->text) : std::nullopt;
    }
    // The store's text of applied note changes, as the state row holds it.
    std::string appliedNoteChanges() const
    {
        const auto rows = db->query("SELECT value FROM context_state WHERE key = 'appliedNoteChanges'", {},
            [](const SQLiteConnection::Row& row) { return row.string(0); });
        return rows.empty() ? "" : rows.front();
    }
    // Counts the store's change notices from now on.
    std::shared_ptr<int> countStoreChanges()
    {
        auto count = std::make_shared<int>(0);
        storeObserver = center->addObserver(
            ContextStore::didChangeNotification, std::nullopt, [count](const Notification&) { ++*count; });
        return count;
    }

    test::FakePhone phone { server, Bytes(32, 0x5A) }; // the fixture's key
    NotificationObserver storeObserver;
};

TEST_F(PhoneChangeTest, NothingPendingChangesNothingAndDeletesNothing)
{
    const auto changes = countStoreChanges();
    receive();
    EXPECT_THAT(sent(),
        ElementsAre("GET /v1/mobile-context-changes", "GET /v1/mobile-note-changes", "GET /v1/mobile-flow-change",
            "GET /v1/mobile-contexts"));
    EXPECT_EQ(*changes, 0);
    EXPECT_THAT(queue(), IsEmpty());
    EXPECT_EQ(AppChannel::flowOverride(), std::nullopt);
}

TEST_F(PhoneChangeTest, ACloseAndReopenApplyInOneTransactionThenEachIsDeletedInOrder)
{
    context(12);
    const std::int64_t closedAt = millisecondsSince1970(at(-600)) + 500;
    const std::int64_t reopenedAt = millisecondsSince1970(at(-300)) + 1;
    phone.changeContext(12, "closed", std::nullopt, closedAt);
    phone.changeContext(12, "open", std::nullopt, reopenedAt);
    const auto changes = countStoreChanges();

    receive();
    EXPECT_EQ(*changes, 1);
    const auto state = store->statusState(12);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->isClosed);
    EXPECT_TRUE(state->isPinned) << "a productive context comes back pinned";
    EXPECT_FALSE(state->isClosedExplicitly);
    EXPECT_EQ(state->changedAt, at(-299)) << "the reopen's time, rounded up to a whole second";
    EXPECT_EQ(db->query("SELECT context_id FROM quiet_open_contexts", {}, [](const auto& row) { return row.int64(0); }),
        std::vector<std::int64_t> { 12 });
    EXPECT_THAT(deletes(),
        ElementsAre("DELETE /v1/mobile-context-changes/12?requestedAt=" + std::to_string(closedAt),
            "DELETE /v1/mobile-context-changes/12?requestedAt=" + std::to_string(reopenedAt)));
    EXPECT_EQ(server.stored("mobile-context-changes"), R"({"changes":[]})");
}

TEST_F(PhoneChangeTest, ANoteChangeAppliedBeforeItsDeletionFailedIsOnlyDeletedNextTime)
{
    context(3);
    const auto noteID = store->addNote(3, "first text", at(-3600), std::nullopt)->id;
    phone.changeNote(noteID, 3, "updated", "phone text", std::nullopt, 777);
    server.script("DELETE", "v1/mobile-note-changes/" + std::to_string(noteID), Response::json(500, "{}"));

    EXPECT_THROW(receive(), AccountFailure);
    EXPECT_EQ(noteText(noteID), "phone text");
    EXPECT_EQ(appliedNoteChanges(), std::to_string(noteID) + ":777");

    // Edited on the Mac meanwhile: the phone's edit is not applied a second time.
    store->updateNoteText(noteID, "mac text");
    receive();
    EXPECT_EQ(noteText(noteID), "mac text");
    EXPECT_THAT(deletes(),
        ElementsAre("DELETE /v1/mobile-note-changes/" + std::to_string(noteID) + "?requestedAt=777",
            "DELETE /v1/mobile-note-changes/" + std::to_string(noteID) + "?requestedAt=777"));
    EXPECT_EQ(appliedNoteChanges(), "");
    EXPECT_EQ(server.stored("mobile-note-changes"), R"({"changes":[]})");
}

TEST_F(PhoneChangeTest, ANoteSealedWithAnotherKeyIsReplacedByTheMacsNote)
{
    context(3);
    const auto noteID = store->addNote(3, "mac text", at(-3600), std::nullopt)->id;
    db->execute("DELETE FROM registration_queue");
    const SyncCipher otherKey(Bytes(32, 0x11));
    phone.changeNote(noteID, 3, "updated", "unreadable here", std::nullopt, 888, &otherKey);

    receive();
    EXPECT_EQ(noteText(noteID), "mac text");
    EXPECT_THAT(queue(), ElementsAre("note " + std::to_string(noteID)));
    EXPECT_THAT(deletes(), ElementsAre("DELETE /v1/mobile-note-changes/" + std::to_string(noteID) + "?requestedAt=888"));
}

TEST_F(PhoneChangeTest, AFlowSwitchCountsFromItsRequestAndIsReportedBeforeItIsDeleted)
{
    // Made at 09:30, fetched at 10:00.
    const Date requested = at(-1800);
    for (const bool recording : { true, false }) {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        enableRecording(recording);
        AppChannel::setFlowOverride(std::nullopt);
        const auto before = server.requests().size();
        phone.switchFlow(true, millisecondsSince1970(requested));

        receive();
        if (recording)
            EXPECT_EQ(AppChannel::flowOverride(), FlowOverride::on(requested));
        else
            EXPECT_EQ(AppChannel::flowOverride(), std::nullopt);
        EXPECT_EQ(stateChanges(), 1u) << "announced once, when it was applied";
        const auto lines = sent();
        EXPECT_THAT(std::vector(lines.begin() + static_cast<std::ptrdiff_t>(before) + 4, lines.end()),
            ElementsAre("PUT /v1/heartbeat",
                "DELETE /v1/mobile-flow-change?requestedAt=" + std::to_string(millisecondsSince1970(requested))));
        EXPECT_EQ(bodiesSentTo("/v1/heartbeat").back().at("flowOn"), recording);
        EXPECT_EQ(server.stored("mobile-flow-change"), std::nullopt);
    }
}

TEST_F(PhoneChangeTest, AnAccountChangeWhileChangesAreDeletedLeavesTheRestForTheNextRun)
{
    context(12);
    context(13);
    phone.changeContext(12, "closed", std::nullopt, 1000);
    phone.changeContext(13, "closed", std::nullopt, 2000);
    // The account changes while the first deletion is on its way.
    std::promise<void> answer;
    server.holdNext("DELETE", "v1/mobile-context-changes/12", answer.get_future().share());
    auto step = [&]() -> boost::asio::awaitable<void> {
        const auto connection = connect();
        auto changeAccount = [&]() -> boost::asio::awaitable<void> {
            boost::asio::steady_timer pause(main);
            while (deletes().empty()) {
                pause.expires_after(std::chrono::milliseconds(2));
                co_await pause.async_wait(boost::asio::use_awaitable);
            }
            registrar->noteAccountChange();
            answer.set_value();
        };
        boost::asio::co_spawn(main, changeAccount(), boost::asio::detached);
        co_await registrar->receiveMobileChanges(connection, *store);
    };
    EXPECT_THROW(run(step()), ContextRegistrar::AccountChanged);
    EXPECT_THAT(deletes(), ElementsAre("DELETE /v1/mobile-context-changes/12?requestedAt=1000"));
    EXPECT_TRUE(store->statusState(13)->isClosed);

    // The next run fetches what is left and applies it again: nothing changes, it is deleted.
    const auto changes = countStoreChanges();
    receive();
    EXPECT_EQ(*changes, 0);
    EXPECT_THAT(deletes(),
        ElementsAre("DELETE /v1/mobile-context-changes/12?requestedAt=1000",
            "DELETE /v1/mobile-context-changes/13?requestedAt=2000"));
}

TEST_F(PhoneChangeTest, BodiesThatDoNotDecodeAreServerFailures)
{
    for (const char* path : { "mobile-context-changes", "mobile-note-changes", "mobile-flow-change", "mobile-contexts" }) {
        SCOPED_TRACE(path);
        // Every list of the wrong shape: an id as text, a flow change and a context list that are numbers.
        server.script("GET", std::string("v1/") + path,
            Response::json(200, R"({"changes": [{"contextId": "12", "noteId": "1"}], "change": 5, "contexts": 7})"));
        try {
            receive();
            ADD_FAILURE() << "no failure";
        } catch (const AccountFailure& failure) {
            EXPECT_EQ(failure.code(), AccountFailure::Code::server);
        }
    }
    // 404 is nothing pending only for the note and flow requests.
    server.script("GET", "v1/mobile-context-changes", Response::json(404, "{}"));
    EXPECT_THROW(receive(), AccountFailure);
    EXPECT_THAT(deletes(), IsEmpty());
}

} // namespace
} // namespace quorvel
