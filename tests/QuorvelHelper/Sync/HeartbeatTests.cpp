// The heartbeat: when one is due, what its body says, and the contexts left behind, against the
// fake account server with the bodies decoded.

#include <gmock/gmock.h>

#include "AccountCore/AccountFailure.hpp"
#include "AppSupport/AppChannel.hpp"
#include "QuorvelHelper/Recording/RecordingSettings.hpp"
#include "tests/QuorvelHelper/Sync/RegistrarFixture.hpp"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Response = test::FakeAccountServer::Response;

std::int64_t milliseconds(Date date) { return static_cast<std::int64_t>(date.secondsSince1970()) * 1000; }

class HeartbeatTest : public test::RegistrarTest {
protected:
    HeartbeatTest() { standard->set("workScheduleEnabled", SettingsValue(false)); } // flow off

    void send()
    {
        const auto connection = connect();
        run(registrar->sendHeartbeat(connection, *store));
    }
    Json lastBody() const { return bodiesSentTo("/v1/heartbeat").back(); }
};

TEST_F(HeartbeatTest, OneIsDueForANewContextOrFlowSignalOnly)
{
    EXPECT_TRUE(registrar->needsHeartbeat()) << "nothing was reported yet";

    registrar->noteCurrentContext(5, at(-60));
    {
        const auto connection = connect();
        run(registrar->sendHeartbeatIfNeeded(connection, *store));
        run(registrar->sendHeartbeatIfNeeded(connection, *store));
    }
    EXPECT_EQ(bodiesSentTo("/v1/heartbeat").size(), 1u);
    EXPECT_EQ(registrar->reportedCurrentID(), std::optional<std::optional<std::int64_t>>(5));
    EXPECT_FALSE(registrar->needsHeartbeat());

    registrar->noteCurrentContext(5, at(0));
    EXPECT_FALSE(registrar->needsHeartbeat()) << "newer activity alone is no news";
    registrar->noteCurrentContext(7, at(0));
    EXPECT_TRUE(registrar->needsHeartbeat());
    registrar->noteCurrentContext(5, at(0));
    EXPECT_FALSE(registrar->needsHeartbeat());
    setManualFlowOn(at(0));
    EXPECT_TRUE(registrar->needsHeartbeat());

    // No context reported is a state of its own.
    send();
    registrar->noteCurrentContext(std::nullopt, std::nullopt);
    EXPECT_TRUE(registrar->needsHeartbeat());
    send();
    EXPECT_EQ(registrar->reportedCurrentID(), std::optional<std::optional<std::int64_t>>(std::in_place)) << "no context";
    EXPECT_FALSE(registrar->needsHeartbeat());
    EXPECT_FALSE(lastBody().contains("currentContextId"));
}

TEST_F(HeartbeatTest, TheBodyReportsContextFlowAndAbsence)
{
    advance(0.0127); // a fraction of a millisecond is dropped
    registrar->noteCurrentContext(5, at(-90));
    send();
    const auto now = milliseconds(start) + 12;
    EXPECT_EQ(lastBody(),
        (Json { { "at", now }, { "currentContextId", 5 }, { "currentLastActivityAt", milliseconds(at(-90)) },
            { "flowOn", false }, { "lastActiveAt", now }, { "autoOffSeconds", 10800 }, { "productiveBudget", 3 },
            { "keyId", cipher.keyID() } }));

    // Away since 14:05 (the clock says 10:00 of a Friday in UTC).
    const Date awaySince = at(4 * 3600 + 300);
    RecordingSettings::setFlowAwaySince(awaySince);
    standard->set("contextProductiveBudget", SettingsValue(6));
    send();
    EXPECT_EQ(lastBody().at("lastActiveAt"), milliseconds(awaySince));
    EXPECT_EQ(lastBody().at("productiveBudget"), 6);
}

TEST_F(HeartbeatTest, FlowTimesFollowTheSchedule)
{
    // Friday 10:00 on the standard schedule: on until 18:00, no next start.
    standard->set("workScheduleEnabled", SettingsValue(true));
    send();
    EXPECT_EQ(lastBody().at("flowOn"), true);
    EXPECT_EQ(lastBody().at("flowEndsAt"), milliseconds(at(8 * 3600)));
    EXPECT_FALSE(lastBody().contains("flowStartsAt"));

    // Monday 20:00: off, on again tomorrow at 09:00.
    advance(3 * 86400 + 10 * 3600);
    EXPECT_TRUE(registrar->needsHeartbeat());
    send();
    EXPECT_EQ(lastBody().at("flowOn"), false);
    EXPECT_EQ(lastBody().at("flowStartsAt"), milliseconds(at(3 * 86400 + 23 * 3600)));
}

TEST_F(HeartbeatTest, AutoOffSecondsFromTheStoredHours)
{
    struct Case {
        std::optional<int> hours;
        std::optional<std::int64_t> seconds;
    };
    for (const auto& [hours, seconds] : { Case { 0, std::nullopt }, Case { 2, 7200 }, Case { 9, 10800 },
             Case { std::nullopt, 10800 } }) {
        if (hours)
            standard->set(RecordingSettings::flowAutoOffHoursKey, SettingsValue(*hours));
        else
            standard->removeObject(RecordingSettings::flowAutoOffHoursKey);
        EXPECT_EQ(registrar->currentFlowSignal().autoOffSeconds, seconds);
        send();
        if (seconds)
            EXPECT_EQ(lastBody().at("autoOffSeconds"), *seconds);
        else
            EXPECT_FALSE(lastBody().contains("autoOffSeconds"));
    }
}

TEST_F(HeartbeatTest, ContextsLeftBehindAreQueuedUnlessTheUserIsBackInThem)
{
    for (const std::optional<std::int64_t> id : { std::optional<std::int64_t>(5), std::optional<std::int64_t>(7),
             std::optional<std::int64_t>(), std::optional<std::int64_t>(7) })
        registrar->noteCurrentContext(id, std::nullopt);
    EXPECT_EQ(registrar->leftContextIDs(), (std::set<std::int64_t> { 5, 7 }));
    db->execute("DELETE FROM registration_queue");

    send();
    EXPECT_THAT(queue(), ElementsAre("context 5"));
    EXPECT_EQ(registrar->leftContextIDs(), std::set<std::int64_t> { 7 });
}

TEST_F(HeartbeatTest, ARefusedHeartbeatCountsAsSentAndAFailedOneDoesNot)
{
    for (const int status : { 413, 400 }) {
        registrar->noteCurrentContext(status, std::nullopt);
        server.script("PUT", "v1/heartbeat", Response::json(status, "{}"));
        send();
        EXPECT_EQ(registrar->reportedCurrentID(), std::optional<std::optional<std::int64_t>>(status));
        EXPECT_FALSE(registrar->needsHeartbeat()) << status;
    }

    registrar->noteCurrentContext(9, std::nullopt);
    server.script("PUT", "v1/heartbeat", Response::json(500, "{}"));
    EXPECT_THROW(send(), AccountFailure);
    EXPECT_EQ(registrar->reportedCurrentID(), std::optional<std::optional<std::int64_t>>(400));
    EXPECT_TRUE(registrar->needsHeartbeat());
}

TEST_F(HeartbeatTest, AnAccountChangeWhileLeftContextsAreQueuedStopsBeforeTheRequest)
{
    for (const std::int64_t id : { 5, 6, 7 })
        registrar->noteCurrentContext(id, std::nullopt);
    db->execute("DELETE FROM registration_queue");
    const auto connection = connect();
    const auto generation = registrar->accountGeneration();

    // The change arrives once the step awaits its first enqueue on the store.
    auto step = [&]() -> boost::asio::awaitable<void> {
        boost::asio::post(main, [this] { registrar->noteAccountChange(); });
        co_await registrar->sendHeartbeat(connection, *store);
    };
    EXPECT_THROW(run(step()), ContextRegistrar::AccountChanged);

    EXPECT_EQ(registrar->accountGeneration(), generation + 1);
    EXPECT_THAT(queue(), ElementsAre("context 5", "context 6"));
    EXPECT_THAT(registrar->leftContextIDs(), IsEmpty());
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_EQ(registrar->reportedCurrentID(), std::nullopt);
}

} // namespace
} // namespace quorvel
