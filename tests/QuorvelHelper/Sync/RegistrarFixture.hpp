#pragma once

#include <memory>
#include <string>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Json.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "QuorvelHelper/Recording/RecordingPauseController.hpp"
#include "QuorvelHelper/Sync/ContextRegistrar.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/MemorySecretStore.hpp"

namespace quorvel::test {

// A registrar of the helper over a store file, the fake account server with a signed-in account,
// and a keyring in memory; its steps run on the test's main executor.
class RegistrarTest : public HelperTest {
protected:
    RegistrarTest();

    // The registrar's services: the server, the store, the keyring in memory, the test's clock,
    // the phone's flow switches through a pause controller, no icons and no usage reporting.
    ContextRegistrar::Environment environment();

    // Runs a step on the main executor until it ends; rethrows what it threw.
    template <class T> T run(boost::asio::awaitable<T> step)
    {
        return runUntilDone(context, main, std::move(step), std::chrono::seconds(30));
    }
    // The connection of a run that starts now, with the account's token and a fixed key.
    ContextRegistrar::Connection connect();
    // Rows of the store's registration queue: "kind id".
    std::vector<std::string> queue() const;
    // The bodies of the requests to this path ("v1/heartbeat"), in order.
    std::vector<Json> bodiesSentTo(const std::string& target) const;

    FakeAccountServer server { folder.path() };
    std::string token;
    std::shared_ptr<ContextStore> store;
    std::unique_ptr<SQLiteConnection> db; // a second connection to read and write rows directly
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<RecordingPauseController> pause
        = RecordingPauseController::make({ clock, main, center, awayEvents, postSoon });
    std::shared_ptr<ContextRegistrar> registrar;
    const SyncCipher cipher { Bytes(32, 0x5A) };
};

} // namespace quorvel::test
