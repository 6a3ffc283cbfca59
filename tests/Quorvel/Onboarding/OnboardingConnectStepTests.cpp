#include <algorithm>
#include <fstream>
#include <sstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelCore/ModelConnections.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "Platform/Desktop/WebBrowser.hpp"
#include "Quorvel/Onboarding/OnboardingConnectStep.hpp"
#include "tests/Quorvel/Settings/ModelServicesFixture.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/SecretServiceSession.hpp"

namespace quorvel {
namespace {

using Control = UsageEvent::Control;
using Method = OnboardingConnectStep::Method;
using Primary = OnboardingConnectStep::Primary;

// The keyring runs before the model services are made.
struct Keyring {
    test::SecretServiceSession session;
};

class OnboardingConnectStepTest : protected Keyring, public test::ModelServicesFixture {
protected:
    OnboardingConnectStepTest()
        : test::ModelServicesFixture(std::make_shared<SecretServiceStore>())
    {
        // The browser is a stand-in that notes the address it is handed.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    }

    std::string openedPages() const
    {
        std::ifstream file(opened);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::unique_ptr<OnboardingConnectStep> makeStep(std::shared_ptr<ModelConnections> connections)
    {
        return std::make_unique<OnboardingConnectStep>(
            OnboardingConnectStep::Inputs { { OnboardingFlow::steps.begin(), OnboardingFlow::steps.end() }, std::move(connections),
                [this](Uuid id) { connected.push_back(id); }, [this] { ++laters; }, [this] { ++backs; } },
            services, WebBrowser::shared(), language);
    }

    // An address where nothing listens.
    static std::string closedAddress()
    {
        const test::LoopbackHttpServer gone;
        return gone.url("/v1");
    }

    const std::filesystem::path opened = home / "opened";
    const std::filesystem::path opener = bin / "xdg-open";
    const test::ScopedEnvironment path { { { "PATH", bin.string() + ":" + std::getenv("PATH") } } };
    std::vector<Uuid> connected;
    int laters = 0;
    int backs = 0;
};

TEST_F(OnboardingConnectStepTest, TheCodexRowIsChosenAndChecksUntilTheToolIsReady)
{
    const auto step = makeStep(store);
    EXPECT_EQ(step->method(), Method::subscription);
    EXPECT_EQ(step->codex().state(), CodexCheck::State::checking());
    EXPECT_EQ(step->primaryTitle(), "Continue");
    EXPECT_TRUE(step->isPrimaryDisabled());
    ASSERT_TRUE(pumpUntil([&] { return step->codex().runsUnderWay() == 0; }));
    EXPECT_EQ(step->codex().state(), CodexCheck::State::failed(CodexProblem::notFound));
    EXPECT_EQ(step->primary(), Primary::checkAgain);
    EXPECT_EQ(step->primaryTitle(), "Check Again");
    EXPECT_FALSE(step->isPrimaryDisabled());

    installCodex(0);
    step->pressPrimary();
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::codexCheckAgain }));
    EXPECT_EQ(step->codex().state(), CodexCheck::State::checking());
    ASSERT_TRUE(pumpUntil([&] { return step->codex().state() == CodexCheck::State::ready(); }));
    EXPECT_EQ(step->primary(), Primary::continueWithCodex);
    EXPECT_FALSE(step->isPrimaryDisabled());

    server.setHandler([](const test::LoopbackHttpServer::Request&) { return modelList({ "gpt-6-luna" }); });
    step->pressPrimary();
    ASSERT_EQ(connected.size(), 1u);
    ASSERT_EQ(store->connections().size(), 1u);
    EXPECT_EQ(store->connections()[0].kind, ModelKind::codex);
    EXPECT_EQ(store->connections()[0].id, connected[0]);
    // A second run of the page reuses the codex connection.
    const auto again = makeStep(store);
    again->continueWithCodex();
    ASSERT_EQ(connected.size(), 2u);
    EXPECT_EQ(connected[1], connected[0]);
    EXPECT_EQ(store->connections().size(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return store->checking().empty() && again->codex().runsUnderWay() == 0; }));
}

TEST_F(OnboardingConnectStepTest, ConnectNeedsAKeyOrAnAddressAndShowsEveryAddressProblem)
{
    const auto step = makeStep(store);
    struct Case {
        Method method;
        std::string key;
        std::string address;
        bool disabled;
    };
    const std::vector<Case> cases {
        { Method::apiKey, "", "http://localhost:11434/v1", true },
        { Method::apiKey, "   ", "", true },
        { Method::apiKey, "sk-1", "", false },
        { Method::server, "", "", true },
        { Method::server, "", " \t", true },
        { Method::server, "", "http://localhost:11434/v1", false },
    };
    for (const auto& [method, key, address, disabled] : cases) {
        step->select(method);
        step->setApiKey(key);
        step->setAddress(address);
        EXPECT_EQ(step->primary(), Primary::connect);
        EXPECT_EQ(step->isPrimaryDisabled(), disabled) << key << address;
    }

    struct Problem {
        std::string address;
        std::string key;
        std::string message;
    };
    const std::vector<Problem> problems {
        { "ftp://example.com", "", "Enter an http or https address, without a user name or password." },
        { "http://example.com/v1", "",
            "Plain http works only for this computer and your local network, its numbers written without leading zeros "
            "(192.168.1.20, not 192.168.001.020). Use https for other servers." },
        { "http://192.168.1.20:11434/v1", "sk", "An API key is only sent over https, or over http to this computer." },
    };
    step->select(Method::server);
    for (const auto& [address, key, message] : problems) {
        step->setAddress(address);
        step->setServerKey(key);
        step->connect();
        EXPECT_EQ(step->error(), message) << address;
        EXPECT_FALSE(step->isConnecting());
    }
    step->select(Method::apiKey); // another method clears the message
    EXPECT_EQ(step->error(), std::nullopt);
    EXPECT_TRUE(store->connections().empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OnboardingConnectStepTest, AFailedTestKeepsTheTypingAndSavesNothing)
{
    server.setHandler([](const test::LoopbackHttpServer::Request&) {
        return test::LoopbackHttpServer::Response::json(401, R"({"error":{"message":"bad key"}})");
    });
    const auto step = makeStep(store);
    step->select(Method::apiKey);
    step->setApiKey("sk-wrong");
    step->connect();
    EXPECT_TRUE(step->isConnecting());
    EXPECT_FALSE(step->frame().back); // no way out while testing
    step->select(Method::server); // rows ignore presses
    EXPECT_EQ(step->method(), Method::apiKey);
    step->openKeyPage(); // the link still works
    EXPECT_EQ(clicks(), (std::vector<Control> { Control::apiKeyPageOpen }));
    ASSERT_TRUE(pumpUntil([&] { return !step->isConnecting(); }));
    EXPECT_EQ(step->error(), "The provider rejected this API key. Check the key and try again.");
    EXPECT_EQ(step->apiKey(), "sk-wrong");
    EXPECT_TRUE(store->connections().empty());
    EXPECT_TRUE(step->frame().back);
    step->setApiKey("sk-wrong2"); // any edit clears the message
    EXPECT_EQ(step->error(), std::nullopt);

    step->select(Method::server);
    step->setAddress(closedAddress());
    step->connect();
    ASSERT_TRUE(pumpUntil([&] { return !step->isConnecting(); }));
    EXPECT_EQ(step->error(), "The provider could not be reached. Check the address and your network, then try again.");
    step->setApiKind(ModelKind::gemini);
    EXPECT_EQ(step->error(), std::nullopt);
    EXPECT_TRUE(store->connections().empty());
    EXPECT_TRUE(connected.empty());
}

TEST_F(OnboardingConnectStepTest, ASuccessfulTestSavesTheConnectionWithItsKeyInTheKeyringOnce)
{
    server.setHandler([](const test::LoopbackHttpServer::Request&) { return modelList({ "gpt-x", "gpt-y" }); });
    const auto step = makeStep(store);
    step->select(Method::apiKey);
    step->setAddress("ftp://ignored"); // the server row's address plays no part here
    step->setApiKey(" sk-right ");
    step->connect();
    ASSERT_TRUE(pumpUntil([&] { return !step->isConnecting(); }));
    ASSERT_EQ(connected.size(), 1u);
    const auto saved = store->connection(connected[0]);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->kind, ModelKind::openAI);
    EXPECT_EQ(store->models().at(connected[0]).size(), 2u);
    EXPECT_EQ(server.requests().back().header("authorization"), "Bearer sk-right");
    const auto lookup = session.secretTool({ "lookup", "service", "co.brenlow.quorvel.model-api-key", "account", connected[0].text() });
    EXPECT_EQ(lookup.output, "sk-right");
    EXPECT_EQ(step->error(), std::nullopt);
}

TEST_F(OnboardingConnectStepTest, OverAnotherStoreNothingIsCheckedTestedOrSaved)
{
    const auto step = makeStep(other);
    pump();
    EXPECT_EQ(step->codex().runsUnderWay(), 0u);
    EXPECT_TRUE(step->isPrimaryDisabled());
    step->select(Method::server);
    step->setAddress(server.url("/v1"));
    step->connect();
    EXPECT_FALSE(step->isConnecting());
    pump();
    EXPECT_TRUE(other->connections().empty());
    EXPECT_TRUE(server.requests().empty());
    step->checkCodexAgain();
    EXPECT_TRUE(events.empty());
}

TEST_F(OnboardingConnectStepTest, APageClosedDuringATestDropsTheAnswer)
{
    server.setHandler([](const test::LoopbackHttpServer::Request&) { return modelList({ "m" }); });
    auto step = makeStep(store);
    step->select(Method::server);
    step->setAddress(server.url("/v1"));
    step->connect();
    step.reset();
    ASSERT_TRUE(pumpUntil([&] { return !store->connections().empty(); }));
    pump();
    EXPECT_TRUE(connected.empty());
}

TEST_F(OnboardingConnectStepTest, TheKeyLinkOpensTheProvidersKeyPageInTheBrowser)
{
    const auto step = makeStep(store);
    step->select(Method::apiKey);
    std::vector<std::string> expected;
    for (const ModelKind kind : OnboardingConnectStep::apiKinds) {
        step->setApiKind(kind);
        step->openKeyPage();
        expected.push_back(*OnboardingConnectStep::keyPage(kind));
        // The link reads right before every name, vowel or not ("an API key from OpenAI").
        EXPECT_EQ(step->keyPageLinkTitle(),
            "Get an API key from " + shortName(kind).resolved(AppLanguage::Resolved::english));
    }
    // The openers run side by side: each page once, in any order.
    const auto pages = [&] {
        std::vector<std::string> lines;
        std::istringstream text(openedPages());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    ASSERT_TRUE(pumpUntil([&] { return pages().size() >= expected.size(); }));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pages(), expected);
    EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), "https://aistudio.google.com/app/apikey"));
    EXPECT_EQ(clicks(), std::vector<Control>(4, Control::apiKeyPageOpen));
    EXPECT_EQ(OnboardingConnectStep::keyPage(ModelKind::codex), std::nullopt);
}

} // namespace
} // namespace quorvel
