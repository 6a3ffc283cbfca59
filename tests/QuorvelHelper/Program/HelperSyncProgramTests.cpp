// The helper's sync with the account server as the real programs do it: the helper of a test
// installation whose bundles carry the fake server's address, the relay probe as the app (it
// posts "accountChanged" once the test has stored the account's items in gnome-keyring on a
// private bus), quorvel-mcp starting a context, and the fake phone on the server.

#include <ctime>

#include "AccountCore/AccountSession.hpp"
#include "AppSupport/AccountKeychain.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "tests/QuorvelHelper/Program/HelperProgramFixture.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/FakePhone.hpp"
#include "tests/support/SecretServiceSession.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Json request(int id, const std::string& method, Json params)
{
    return { { "jsonrpc", "2.0" }, { "id", id }, { "method", method }, { "params", std::move(params) } };
}

Json ask(test::Subprocess& server, const Json& message)
{
    server.writeLine(canonicalJson(message));
    const auto line = server.readLine(60s);
    if (!line)
        throw std::runtime_error("quorvel-mcp did not answer " + canonicalJson(message));
    return parseJson(*line);
}

std::int64_t nowMilliseconds()
{
    return static_cast<std::int64_t>(::time(nullptr)) * 1000;
}

class HelperSyncProgramTest : public test::HelperProgramTest {
protected:
    HelperSyncProgramTest()
    {
        installation.addInfo({ { "QuorvelServerURL", server.baseURL() } });
        test::TestInstallation::install(test::builtProgram("quorvel-mcp-program"), app / "bin" / "quorvel-mcp");
        moreVariables = { { "CURL_CA_BUNDLE", server.certificateAuthorities().string() } };
        server.addAccount("me@example.com", "password1");
    }
    // What the app does at sign-in: both items into the keyring, then the notice to the helper.
    void signIn()
    {
        const AccountSession session { server.issueToken("me@example.com"), "me@example.com" };
        ASSERT_TRUE(keychain.write(byteView(session.encoded()), keychain.sessionItem()));
        ASSERT_TRUE(keychain.write(syncKey, keychain.syncKeyItem()));
        mainApp->writeLine("post accountChanged");
    }

    int count(const std::string& route) const
    {
        int found = 0;
        for (const auto& request : server.requests())
            found += (request.method + " " + request.target).starts_with(route);
        return found;
    }
    // A count from the store; -1 while the helper holds it busy.
    std::int64_t counted(const std::string& sql)
    {
        try {
            return value(sql).value_or(-1);
        } catch (const std::exception&) {
            return -1;
        }
    }
    std::int64_t queued() { return counted("SELECT COUNT(*) FROM registration_queue"); }
    bool onServer(const std::string& path) const { return phone.record(path).has_value(); }

    test::SecretServiceSession keyring;
    test::FakeAccountServer server { folder.path() };
    const Bytes syncKey = Bytes(32, 0x5A);
    test::FakePhone phone { server, syncKey };
    const AccountKeychain keychain {
        *Url::parse(server.baseURL()), std::make_shared<SecretServiceStore>(), helperSettings, identifier
    };
};

TEST_F(HelperSyncProgramTest, TheHelperUploadsTheStoreAndFollowsThePhoneTheSwitchAndTheAccount)
{
    const double now = static_cast<double>(::time(nullptr));
    insertContext({ .id = 1, .name = "Quarterly report", .createdAt = now - 600, .lastActivityAt = now - 60 });
    mainApp = startMainApp();
    first = startHelper();
    signIn();
    ASSERT_TRUE(test::waitUntil([&] { return onServer("contexts/1"); }, 90s)) << "the first run uploads the store";
    EXPECT_EQ(phone.record("contexts/1")->at("name"), "Quarterly report");

    // A context started by an agent reaches the server within one run.
    test::Subprocess agent({ { (app / "bin" / "quorvel-mcp").string() }, environment(), true, true });
    ask(agent, request(1, "initialize",
                   { { "protocolVersion", "2025-03-26" }, { "capabilities", Json::object() },
                       { "clientInfo", { { "name", "sync-check" }, { "version", "1" } } } }));
    const Json started = ask(agent,
        request(2, "tools/call", { { "name", "start_context" }, { "arguments", { { "name", "Release notes" } } } }));
    ASSERT_FALSE(started["result"].contains("isError")) << started;
    const auto id = value("SELECT id FROM contexts WHERE name = 'Release notes'");
    ASSERT_TRUE(id);
    const std::string path = "contexts/" + std::to_string(*id);
    EXPECT_TRUE(test::waitUntil([&] { return onServer(path); }, 90s)) << "the agent's context";

    // The phone closes it; the next run brings that into the store.
    phone.changeContext(*id, "closed", std::nullopt, nowMilliseconds());
    mainApp->writeLine("post accountChanged");
    const std::string closed = "SELECT COUNT(*) FROM contexts WHERE status = 'closed' AND id = " + std::to_string(*id);
    EXPECT_TRUE(test::waitUntil([&] { return counted(closed) == 1; }, 90s));

    // Sync switched off: the server's copy goes, and so does the queue.
    const int deletions = count("DELETE /v1/sync-data");
    helperSettings->set("syncOn." + keychain.server().text(), SettingsValue(false));
    EXPECT_TRUE(test::waitUntil([&] { return count("DELETE /v1/sync-data") == deletions + 1 && queued() == 0; }, 90s));

    // Signed out: the queue is emptied without a word to the server.
    db->run("INSERT INTO registration_queue (kind, record_id) VALUES ('context', 1)");
    keychain.remove(keychain.sessionItem());
    keychain.remove(keychain.syncKeyItem());
    mainApp->writeLine("post accountChanged");
    EXPECT_TRUE(test::waitUntil([&] { return queued() == 0; }, 90s));
    EXPECT_EQ(count("DELETE /v1/sync-data"), deletions + 1);
}

} // namespace
} // namespace quorvel
