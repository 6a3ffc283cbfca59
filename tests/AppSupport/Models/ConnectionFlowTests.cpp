#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "AppSupport/Models/CodexCheck.hpp"
#include "AppSupport/Models/ConnectionFlow.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Processes/ProcessLauncher.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/SecretServiceSession.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;
using Failure = ConnectionFlow::Failure;

LoopbackHttpServer::Response modelList()
{
    return LoopbackHttpServer::Response::json(200, R"({"object":"list","data":[{"id":"gpt-b"},{"id":"gpt-a"}]})");
}

// The flow over a store that keeps its settings in a folder and its keys in a real keyring on a
// bus of the test's own, a gateway that lists models from a loopback server, and the test's main
// loop. `shared` is the store the services call shared; `other` is a second store.
class ConnectionFlowTest : public testing::Test {
protected:
    explicit ConnectionFlowTest(test::SecretServiceSession::Keyring keyring = test::SecretServiceSession::Keyring::running)
        : session(keyring)
    {
        ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
        services = { shared, gateway, nullptr, [this](UsageEvent event) { events.push_back(std::move(event)); },
            context.get_executor() };
    }

    ~ConnectionFlowTest() override { test::runUntilDone(context, gateway->stop(), std::chrono::seconds(30)); }

    std::shared_ptr<ModelConnections> makeStore(const fs::path& settings)
    {
        ModelConnections::Environment environment;
        fs::create_directories(settings);
        environment.defaults = std::make_shared<UserDefaults>(SettingsFolder::open(settings, center), "co.brenlow.quorvel");
        environment.center = center;
        environment.keychain = keychain;
        return std::make_shared<ModelConnections>(std::move(environment));
    }

    // The value of `work`, which need not be default-constructible.
    template <class T> T run(boost::asio::awaitable<T> work)
    {
        auto wrapped = [](boost::asio::awaitable<T> inner) -> boost::asio::awaitable<std::optional<T>> {
            co_return co_await std::move(inner);
        };
        return std::move(*test::runUntilDone(context, wrapped(std::move(work)), std::chrono::seconds(30)));
    }

    bool pumpUntil(const std::function<bool()>& condition) { return test::runUntil(context, condition); }

    std::size_t connectedEvents() const
    {
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(),
            [](const UsageEvent& event) { return std::holds_alternative<UsageEvent::ModelConnected>(event.value()); }));
    }

    ConnectionInput server(std::optional<std::string> key = std::nullopt) const
    {
        return std::get<ConnectionInput>(ConnectionInput::make(ModelKind::compatible, "", http.url("/v1"), key.value_or(""), false));
    }
    static ConnectionInput apiKey(const std::string& key)
    {
        return std::get<ConnectionInput>(ConnectionInput::make(ModelKind::openAI, "", "", key, false));
    }

    test::SecretServiceSession session;
    test::TemporaryDirectory folder;
    boost::asio::io_context context;
    LoopbackHttpServer http;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<ModelKeychain> keychain
        = std::make_shared<ModelKeychain>(std::make_shared<SecretServiceStore>(), "co.brenlow.quorvel");
    std::shared_ptr<ModelConnections> shared = makeStore(folder / "settings");
    std::shared_ptr<ModelConnections> other = makeStore(folder / "other");
    std::shared_ptr<ModelGateway> gateway = ModelGateway::make({ .main = context.get_executor(),
        .connections = shared,
        .keychain = keychain,
        .client = ProviderClient(std::make_shared<CurlHttpClient>(), Runtime::shared().clock()),
        .codex = CodexRunner::make(ExecutableLocator({ { folder / "bin" }, std::nullopt }, CommandRunner::shared()),
            ProcessLauncher::shared(), Runtime::shared().clock()),
        .clock = Runtime::shared().clock(),
        .hosts = { .openAI = http.url() },
        .usage = nullptr,
        .language = {} });
    std::vector<UsageEvent> events;
    ModelServices services;
};

TEST_F(ConnectionFlowTest, SavingAddsOneConnectionPerProviderAndOnePerServerAndChecksItOnce)
{
    const ConnectionFlow flow(shared, services);
    http.setHandler([](const LoopbackHttpServer::Request&) { return modelList(); });
    const auto first = std::get<Uuid>(flow.save(ModelKind::openAI, apiKey("sk-one"), std::nullopt));
    EXPECT_TRUE(shared->checking().contains(first)); // marked at once; the check runs meanwhile
    ASSERT_TRUE(pumpUntil([&] { return shared->statuses().contains(first) && shared->checking().empty(); }));
    EXPECT_EQ(http.requestCount(), 1u);
    EXPECT_EQ(http.requests().at(0).header("Authorization"), "Bearer sk-one");
    EXPECT_EQ(shared->models().at(first).size(), 2u);
    EXPECT_EQ(connectedEvents(), 1u);

    // A second OpenAI key updates the one connection.
    EXPECT_EQ(std::get<Uuid>(flow.save(ModelKind::openAI, apiKey("sk-two"), std::nullopt)), first);
    EXPECT_EQ(connectedEvents(), 1u);
    const auto stored = session.secretTool(
        { "lookup", "service", "co.brenlow.quorvel.model-api-key", "account", first.text() });
    EXPECT_EQ(stored.output, "sk-two");

    // Two servers at one address are two connections; editing records nothing new.
    const auto a = std::get<Uuid>(flow.save(ModelKind::compatible, server(), std::nullopt));
    const auto b = std::get<Uuid>(flow.save(ModelKind::compatible, server(), std::nullopt));
    EXPECT_NE(a, b);
    EXPECT_EQ(std::get<Uuid>(flow.save(ModelKind::compatible, server(), a)), a);
    EXPECT_EQ(connectedEvents(), 3u);
    ASSERT_TRUE(pumpUntil([&] { return shared->checking().empty() && shared->statuses().size() == 3; }));

    // Editing a connection that is gone saves nothing.
    EXPECT_EQ(std::get<Failure>(flow.save(ModelKind::compatible, server(), Uuid::random())), Failure::keySave);

    // Over another store: saved, but nothing checked or counted.
    const auto requests = http.requestCount();
    const ConnectionFlow elsewhere(other, services);
    const auto id = std::get<Uuid>(elsewhere.save(ModelKind::compatible, server(), std::nullopt));
    EXPECT_FALSE(other->checking().contains(id));
    context.poll();
    EXPECT_EQ(http.requestCount(), requests);
    EXPECT_EQ(connectedEvents(), 3u);
    EXPECT_EQ(other->connections().size(), 1u);
}

TEST_F(ConnectionFlowTest, ConnectSavesOnlyWhatTheProviderListed)
{
    const ConnectionFlow flow(shared, services);
    struct Case {
        LoopbackHttpServer::Response response;
        Failure failure;
    };
    const std::vector<Case> failures {
        { LoopbackHttpServer::Response::json(401, R"({"error":{"message":"bad key"}})"), Failure::keyRejected },
        { LoopbackHttpServer::Response::json(500, "{}"), Failure::unreachable },
        { LoopbackHttpServer::Response::json(200, R"({"data":[{"id":)"), Failure::unreachable },
    };
    for (const auto& [response, failure] : failures) {
        http.enqueue(response);
        EXPECT_EQ(std::get<Failure>(run(flow.connect(ModelKind::openAI, apiKey("sk")))), failure);
    }
    EXPECT_EQ(std::get<Failure>(run(flow.connect(ModelKind::codex, ConnectionInput {}))), Failure::unreachable);
    EXPECT_TRUE(shared->connections().empty());
    EXPECT_EQ(connectedEvents(), 0u);

    http.enqueue(modelList());
    const auto id = std::get<Uuid>(run(flow.connect(ModelKind::openAI, apiKey("sk-good"))));
    EXPECT_EQ(shared->statuses().at(id), ConnectionStatus::connected);
    EXPECT_EQ(shared->models().at(id).size(), 2u);
    EXPECT_TRUE(shared->checking().empty());
    EXPECT_EQ(connectedEvents(), 1u);
    EXPECT_EQ(http.requestCount(), 4u); // no check after the listing
    EXPECT_EQ(ConnectionFlow::message(Failure::keyRejected).text(), "connectionKeyRejected");
}

class ConnectionFlowWithoutKeyringTest : public ConnectionFlowTest {
protected:
    ConnectionFlowWithoutKeyringTest() : ConnectionFlowTest(test::SecretServiceSession::Keyring::absent) {}
};

TEST_F(ConnectionFlowWithoutKeyringTest, AKeyThatCannotBeStoredSavesNothing)
{
    const ConnectionFlow flow(shared, services);
    const auto settingsFile = [&] {
        std::string all;
        for (const auto& entry : fs::directory_iterator(folder / "settings")) {
            std::ifstream file(entry.path());
            all += entry.path().filename().string() + std::string(std::istreambuf_iterator<char>(file), {});
        }
        return all;
    };
    const auto before = settingsFile();
    EXPECT_EQ(std::get<Failure>(flow.save(ModelKind::openAI, apiKey("sk"), std::nullopt)), Failure::keySave);
    http.enqueue(modelList());
    EXPECT_EQ(std::get<Failure>(run(flow.connect(ModelKind::openAI, apiKey("sk")))), Failure::keySave);
    EXPECT_TRUE(shared->connections().empty());
    EXPECT_TRUE(shared->models().empty());
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(connectedEvents(), 0u);
}

// The codex check against fake tools in a folder of the test's own.
class CodexCheckTest : public testing::Test {
protected:
    CodexCheckTest() { fs::create_directories(bin); }

    void install(const std::string& body)
    {
        std::ofstream(bin / "codex") << "#!/bin/sh\n" << body << "\n";
        fs::permissions(bin / "codex", fs::perms::owner_all);
    }

    // A tool that answers once the test creates "go", or once the test's folder is gone, so that
    // no run outlives a failed test.
    std::string answersOnGo() const
    {
        return "while [ ! -e '" + (folder / "go").string() + "' ] && [ -d '" + folder.path().string()
            + "' ]; do sleep 0.02; done\nexit 0";
    }

    bool settle(const CodexCheck& check)
    {
        return test::runUntil(context, [&] { return check.runsUnderWay() == 0; });
    }

    test::TemporaryDirectory folder;
    const fs::path bin = folder / "bin";
    boost::asio::io_context context;
    std::shared_ptr<CodexRunner> codex = CodexRunner::make(
        ExecutableLocator({ { bin }, std::nullopt }, CommandRunner::shared()), ProcessLauncher::shared(),
        Runtime::shared().clock());
};

TEST_F(CodexCheckTest, ReportsTheToolsStateAndChecksAgainOnRequest)
{
    using State = CodexCheck::State;
    CodexCheck check(codex, context.get_executor());
    int changes = 0;
    check.setOnChange([&] { ++changes; });
    check.follow(false); // inactive: nothing runs
    EXPECT_EQ(check.runsUnderWay(), 0u);
    EXPECT_EQ(check.state(), State::checking());

    check.follow(true);
    ASSERT_TRUE(settle(check));
    EXPECT_EQ(check.state(), State::failed(CodexProblem::notFound));
    EXPECT_EQ(CodexCheck::fixCommand(CodexProblem::notFound), "npm install -g @openai/codex");

    install("exit 1");
    check.checkAgain();
    EXPECT_EQ(check.state(), State::checking());
    EXPECT_EQ(check.attempt(), 1);
    ASSERT_TRUE(settle(check));
    EXPECT_EQ(check.state(), State::failed(CodexProblem::notLoggedIn));
    EXPECT_EQ(CodexCheck::fixCommand(CodexProblem::notLoggedIn), "codex login");
    EXPECT_EQ(CodexCheck::fixCommand(CodexProblem::cannotRun), "codex --version");

    install("[ \"$1 $2\" = \"login status\" ] && exit 0\nexit 1");
    check.checkAgain();
    ASSERT_TRUE(settle(check));
    EXPECT_EQ(check.state(), State::ready());
    EXPECT_EQ(changes, 5);
}

TEST_F(CodexCheckTest, ALateAnswerOfARunThatWasSwitchedOffIsDropped)
{
    install(answersOnGo());
    CodexCheck check(codex, context.get_executor(), CodexCheck::State::failed(CodexProblem::notLoggedIn));
    check.follow(true);
    EXPECT_EQ(check.state(), CodexCheck::State::checking());
    check.follow(false); // the kind changed away
    std::ofstream(folder / "go") << "";
    ASSERT_TRUE(settle(check));
    EXPECT_EQ(check.state(), CodexCheck::State::checking());
}

TEST_F(CodexCheckTest, ARunWhoseOwnerWentAwayWritesNothing)
{
    install("touch '" + (folder / "started").string() + "'\n" + answersOnGo());
    int changes = 0;
    auto check = std::make_unique<CodexCheck>(codex, context.get_executor());
    check->setOnChange([&] { ++changes; });
    check->follow(true);
    ASSERT_TRUE(test::runUntil(context, [&] { return fs::exists(folder / "started"); }));
    const int before = changes;
    check.reset(); // the sheet closed while the tool still runs
    std::ofstream(folder / "go") << "";
    {
        CodexCheck witness(codex, context.get_executor());
        witness.follow(true);
        ASSERT_TRUE(settle(witness));
        EXPECT_EQ(witness.state(), CodexCheck::State::ready());
    }
    // The orphaned run answers on the test's loop: let it end before the loop goes away.
    ASSERT_TRUE(test::runUntil(context, [&] { return codex.use_count() == 1; }));
    EXPECT_EQ(changes, before);
}

} // namespace
} // namespace quorvel
