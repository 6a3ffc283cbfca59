#include "tests/AccountCore/AccountClientFixture.hpp"

#include "ContextCore/Sync/PairingSecret.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"

namespace quorvel {
namespace {

using test::AccountClientTest;
using Code = AccountFailure::Code;
using Response = test::FakeAccountServer::Response;

class AccountDataTest : public AccountClientTest {
protected:
    void SetUp() override
    {
        server.addAccount(email, password);
        token = server.issueToken(email);
    }

    std::string token;
};

TEST_F(AccountDataTest, RecordsArePutAndDeletedByPath)
{
    const std::string record = R"({"name":"e1.abc","sortOrder":2})";
    EXPECT_TRUE(run(client.put("projects/12", record, token)));
    auto request = lastRequest();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.target, "/v1/projects/12");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token);
    EXPECT_EQ(request.body, record);
    EXPECT_EQ(server.stored("projects/12"), record);

    EXPECT_TRUE(run(client.deletePath("projects/12", token)));
    request = lastRequest();
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.target, "/v1/projects/12");
    EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    EXPECT_TRUE(request.body.empty());
    EXPECT_EQ(server.stored("projects/12"), std::nullopt);

    // A refused record is false, not a failure; other refusals fail.
    struct Case {
        int status;
        std::optional<bool> accepted;
        std::optional<Code> failure;
    };
    const Case cases[] = {
        { 204, true, std::nullopt },
        { 400, false, std::nullopt },
        { 413, false, std::nullopt },
        { 401, std::nullopt, Code::unauthorized },
        { 409, std::nullopt, Code::invalidEmail },
    };
    for (const auto& [status, accepted, failure] : cases) {
        for (const bool isPut : { true, false }) {
            server.scriptNext(Response::json(status, R"({"code":"INVALID_EMAIL"})"));
            auto operation = isPut ? client.put("heartbeat", "{}", token) : client.deletePath("notes/3", token);
            if (accepted)
                EXPECT_EQ(run(std::move(operation)), *accepted) << status;
            else
                EXPECT_EQ(failureOf(std::move(operation)), failure) << status;
        }
    }
    EXPECT_EQ(failureOf(client.put("projects/13", record, "stranger")), Code::unauthorized);
}

TEST_F(AccountDataTest, TheGenericRequest)
{
    server.store("mobile-context-changes", R"([{"contextId":3}])");
    auto reply = run(client.request("GET", "mobile-context-changes", {}, std::nullopt, token, {}));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(textOf(reply.body), R"([{"contextId":3}])");
    auto request = lastRequest();
    EXPECT_EQ(request.target, "/v1/mobile-context-changes");
    EXPECT_EQ(request.header("Content-Type"), std::nullopt);
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token);

    // Query items in order, each escaped whole; an accepted status comes back like a 2xx.
    reply = run(client.request("DELETE", "mobile-note-changes/7", { { "requestedAt", "1700000000000" }, { "x y", "a+b&c" } },
        std::nullopt, token, { 404 }));
    EXPECT_EQ(lastRequest().target, "/v1/mobile-note-changes/7?requestedAt=1700000000000&x%20y=a%2Bb%26c");
    EXPECT_EQ(reply.status, 200);
    reply = run(client.request("GET", "mobile-note-changes", {}, std::nullopt, token, { 404 }));
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(failureOf(client.request("GET", "mobile-flow-change", {}, std::nullopt, token, {})), Code::server);

    const std::string icon("\x01\x00\xff png", 7);
    run(client.request("PUT", "app-site-icons/app/e1.key", {}, AccountClient::Body { icon, "application/octet-stream" },
        token, {}));
    request = lastRequest();
    EXPECT_EQ(request.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(request.body, icon);
    EXPECT_EQ(server.stored("app-site-icons/app/e1.key"), icon);

    run(client.request("DELETE", "sync-data", {}, std::nullopt, token, {}));
    EXPECT_TRUE(server.storedRecords().empty());

    server.store("contexts/4", R"({"id":4})");
    EXPECT_EQ(parseJson(textOf(run(client.openContexts(token)))), parseJson(R"([{"id":4}])"));
    EXPECT_EQ(lastRequest().target, "/v1/contexts?status=open");
}

TEST_F(AccountDataTest, PairingAPhoneCarriesTheSyncKeyAcross)
{
    // The Mac: a fresh sync key, wrapped by a new pairing secret and registered.
    const Bytes syncKey = SyncCipher::generateKey();
    const SyncCipher macCipher(syncKey);
    const auto secret = PairingSecret::generate();
    const auto id = run(client.createPairing(secret.lookupHash(), secret.wrap(syncKey), macCipher.keyID(), token));
    auto request = lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/pairings");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const auto body = bodyOf(request);
    EXPECT_EQ(body.size(), 3u);
    EXPECT_EQ(body["lookupHash"], secret.lookupHash());
    EXPECT_EQ(body["keyId"], macCipher.keyID());
    ASSERT_EQ(server.pairings().size(), 1u);
    EXPECT_EQ(id, server.pairings().front().id);
    EXPECT_EQ(run(client.pairingStatus(id, token)), PairingStatus::waiting);
    EXPECT_EQ(lastRequest().target, "/v1/pairings/" + id);
    EXPECT_FALSE(run(client.hasPairedDevice(macCipher.keyID(), token)));

    // The phone: reads the code, redeems it without a session, unwraps the key.
    const auto scanned = PairingSecret::fromQRString(secret.qrString());
    const auto redemption = run(client.redeemPairing(scanned.lookup()));
    ASSERT_TRUE(redemption);
    request = lastRequest();
    EXPECT_EQ(request.target, "/v1/pairings/redeem");
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    EXPECT_EQ(bodyOf(request), (Json { { "lookup", scanned.lookup() } }));
    EXPECT_EQ(redemption->session.email, email);
    EXPECT_TRUE(server.isValidToken(redemption->session.token));
    const SyncCipher phoneCipher(scanned.unwrap(redemption->wrappedKey));
    EXPECT_EQ(phoneCipher.open(macCipher.seal("Quarterly report", SyncCipher::Field::contextName)), "Quarterly report");

    EXPECT_EQ(run(client.pairingStatus(id, token)), PairingStatus::redeemed);
    EXPECT_TRUE(run(client.hasPairedDevice(macCipher.keyID(), token)));
    EXPECT_EQ(lastRequest().target, "/v1/paired-devices?keyId=" + macCipher.keyID());
    // Redeemed once: the code finds nothing the second time.
    EXPECT_EQ(run(client.redeemPairing(scanned.lookup())), std::nullopt);

    const auto second = PairingSecret::generate();
    const auto expiring = run(client.createPairing(second.lookupHash(), second.wrap(syncKey), macCipher.keyID(), token));
    server.expirePairing(expiring);
    EXPECT_EQ(run(client.pairingStatus(expiring, token)), PairingStatus::expired);
}

TEST_F(AccountDataTest, PairingAnswersThatAreNotUnderstood)
{
    // A server id enters the path as one segment.
    EXPECT_EQ(failureOf(client.pairingStatus("../x", token)), Code::server);
    EXPECT_EQ(lastRequest().target, "/v1/pairings/..%2Fx");

    const std::pair<std::string, Code> statuses[] = {
        { R"({"status":"Redeemed"})", Code::server },
        { R"({"status":"lost"})", Code::server },
        { R"({})", Code::server },
    };
    for (const auto& [body, expected] : statuses) {
        server.scriptNext(Response::json(200, body));
        EXPECT_EQ(failureOf(client.pairingStatus("p", token)), expected) << body;
    }
    server.scriptNext(Response::json(200, R"({"connected":"yes"})"));
    EXPECT_EQ(failureOf(client.hasPairedDevice("k", token)), Code::server);
    server.scriptNext(Response::json(200, R"({"ident":"p"})"));
    EXPECT_EQ(failureOf(client.createPairing("h", "w", "k", token)), Code::server);

    // Redemption: 200 without the token header, and 401 judged by its body rather than by rule.
    server.scriptNext(Response::json(200, R"({"email":"kim@example.com","wrappedKey":"w"})"));
    EXPECT_EQ(failureOf(client.redeemPairing("lookup")), Code::server);
    server.scriptNext(Response::json(401, R"({"code":"TOO_MANY_ATTEMPTS"})"));
    EXPECT_EQ(failureOf(client.redeemPairing("lookup")), Code::tooManyAttempts);
}

} // namespace
} // namespace quorvel
