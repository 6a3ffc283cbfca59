#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
class SecretStore;
}

namespace quorvel::test {

// The model services of a settings view on the test's main loop: the shared store in memory,
// its gateway against a loopback server speaking the OpenAI model list, a codex runner that looks
// for the tool in `bin` only, the usage events recorded, and a second store that is not the
// shared one. Keys go to a keyring in memory unless the test hands in another.
class ModelServicesFixture : public testing::Test {
protected:
    explicit ModelServicesFixture(std::shared_ptr<SecretStore> secrets = nullptr);
    ~ModelServicesFixture() override;

    // Runs the main loop until the condition holds; false when it did not within the time.
    bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Runs what is ready on the main loop.
    void pump();

    // A compatible server at the loopback server's address.
    Uuid addServer(ModelConnections& connections, const std::string& name);
    static std::vector<ModelInfo> models(const std::vector<std::string>& names);
    // An OpenAI model list of these ids.
    static LoopbackHttpServer::Response modelList(const std::vector<std::string>& ids);
    // Makes `bin/codex` a script that exits with `status` for "login status".
    void installCodex(int loginStatus);

    std::vector<UsageEvent::Control> clicks() const;
    std::function<AppLanguage::Resolved()> language = [] { return AppLanguage::Resolved::english; };

    boost::asio::io_context& context;
    TemporaryDirectory home;
    const std::filesystem::path bin = home / "bin";
    LoopbackHttpServer server;
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<ModelConnections> store;
    std::shared_ptr<ModelConnections> other;
    std::vector<UsageEvent> events;
    ModelServices services;
};

} // namespace quorvel::test
