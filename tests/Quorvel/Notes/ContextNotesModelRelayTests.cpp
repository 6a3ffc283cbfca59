// The notes model in the app's process and the staged MCP server as an agent starts it: the notes
// the agent adds, changes and deletes through its tools reach the model through the relay on the
// session bus (run under dbus-run-session).

#include "Quorvel/Notes/ContextNotesModel.hpp"

#include <csignal>

#include <unistd.h>

#include <gtest/gtest.h>

#include "AppSupport/Relay/ProcessRelay.hpp"
#include "Foundation/Json.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/DBus/DBusRelayBus.hpp"
#include "tests/Quorvel/Notes/NotesFixture.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

Json request(int id, const std::string& method, Json params)
{
    return { { "jsonrpc", "2.0" }, { "id", id }, { "method", method }, { "params", std::move(params) } };
}

class ContextNotesModelRelayTest : public test::NotesFixture {
protected:
    // The store file of the staged installation under the test's data folder, where the server
    // finds it.
    std::shared_ptr<ContextStore> openServerStore()
    {
        ContextStore::Options options;
        options.notifications = center;
        return ContextStore::open(home / "data" / "Quorvel" / "quorvel.sqlite", {}, options);
    }

    Json call(test::Subprocess& server, const std::string& tool, Json arguments)
    {
        server.writeLine(canonicalJson(
            request(++lastID, "tools/call", { { "name", tool }, { "arguments", std::move(arguments) } })));
        const auto line = server.readLine();
        if (!line)
            throw std::runtime_error("the server did not answer " + tool);
        return parseJson(*line);
    }

    const fs::path home = folder / "home";
    int lastID = 1;
};

TEST_F(ContextNotesModelRelayTest, NotesAnAgentWritesThroughTheServerShowOnceTheRelayBringsThem)
{
    const fs::path bundle = fs::canonical(test::stagedBundle());
    const fs::path server = bundle / "bin" / "quorvel-mcp";
    auto bus = std::make_shared<DBusRelayBus>(
        DBusConnection::open(DBusConnection::Bus::session, Runtime::shared().executor()),
        [server](const RelayPeer& peer) { return peer.executable == server; });
    const auto relay = ProcessRelay::make("co.brenlow.quorvel.relay." + bundle.string(),
        { bus, center, std::make_shared<VirtualClock>(now), context.get_executor(), ::getpid() });
    relay->forward({ ContextStore::didChangeNotification });
    run(relay->flush()); // the relay hears its channel

    const auto serverStore = openServerStore();
    serverStore->withConnection([](SQLiteConnection& db) {
        db.run("INSERT INTO contexts (id, productivity, name, about, status, issue_keys, created_at, "
               "last_activity_at, prompt_version) VALUES (7, 'productive', 'Shared', '', 'open', '', 0, 0, 22)");
    });
    auto environment = this->environment();
    environment.store = ContextStoreNotes::source([serverStore] { return serverStore; });
    const auto model = ContextNotesModel::make(environment);
    models.push_back(model);
    model->select(7);
    settle();
    ASSERT_TRUE(model->notes().empty());

    test::Subprocess agent({ { server.string() },
        { { "XDG_CONFIG_HOME", (home / "config").string() }, { "XDG_DATA_HOME", (home / "data").string() },
            { "XDG_CACHE_HOME", (home / "cache").string() } },
        true, true });
    agent.writeLine(canonicalJson(request(1, "initialize",
        { { "protocolVersion", "2025-03-26" }, { "capabilities", Json::object() },
            { "clientInfo", { { "name", "relay-agent" }, { "version", "1" } } } })));
    ASSERT_TRUE(agent.readLine());

    const auto shows = [&](const std::vector<std::string>& expected) {
        runUntil([&] { return texts(model->notes()) == expected; });
        return texts(model->notes()) == expected;
    };
    const Json added = call(agent, "add_context_note", { { "context_id", 7 }, { "text", "  left by the agent " } });
    ASSERT_FALSE(added["result"].contains("isError")) << added;
    ASSERT_TRUE(shows({ "left by the agent" }));
    EXPECT_EQ(model->notes()[0].agent, "relay-agent");
    const std::int64_t id = model->notes()[0].id;

    EXPECT_FALSE(call(agent, "update_context_note", { { "note_id", id }, { "text", "changed" } })["result"].contains(
        "isError"));
    EXPECT_TRUE(shows({ "changed" }));
    EXPECT_FALSE(call(agent, "delete_context_note", { { "note_id", id } })["result"].contains("isError"));
    EXPECT_TRUE(shows({}));

    // Stopped as a client stops its server; it ends with status 0 (Subprocess checks it).
    agent.signal(SIGTERM);
    agent.wait();
}

} // namespace
} // namespace quorvel
