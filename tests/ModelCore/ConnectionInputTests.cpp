#include "ModelCore/ConnectionInput.hpp"
#include "ModelCore/ProviderEndpoint.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Problem = ServerAddress::Problem;

ConnectionInput input(const std::variant<ConnectionInput, Problem>& result)
{
    EXPECT_TRUE(std::holds_alternative<ConnectionInput>(result));
    return std::get<ConnectionInput>(result);
}

TEST(ConnectionInput, ApiProvidersIgnoreNameAndAddress)
{
    const auto made = input(ConnectionInput::make(ModelKind::openAI, "Mine", "http://example.com", " sk-1 \n", false));
    EXPECT_EQ(made, (ConnectionInput { "", std::nullopt, "sk-1" }));
    EXPECT_EQ(input(ConnectionInput::make(ModelKind::anthropic, "", "", " \n\t ", false)).apiKey, std::nullopt);
}

TEST(ConnectionInput, CompatibleServerIsCheckedAndNamed)
{
    const auto named
        = input(ConnectionInput::make(ModelKind::compatible, "  ", "http://localhost:11434/v1/", "", false));
    EXPECT_EQ(named.name, "localhost:11434");
    EXPECT_EQ(named.baseURL->text(), "http://localhost:11434/v1");
    EXPECT_EQ(named.apiKey, std::nullopt);

    EXPECT_EQ(
        input(ConnectionInput::make(ModelKind::compatible, " Studio ", "http://mac.local", "", false)).name, "Studio");
    EXPECT_EQ(
        std::get<Problem>(ConnectionInput::make(ModelKind::compatible, "", "ftp://x", "", false)), Problem::invalid);
    EXPECT_EQ(std::get<Problem>(ConnectionInput::make(ModelKind::compatible, "", "http://example.com", "", false)),
        Problem::insecureRemote);
}

TEST(ConnectionInput, KeyNeverGoesOverHttpBeyondThisComputer)
{
    // A LAN server over http works without a key, typed or saved.
    EXPECT_TRUE(std::holds_alternative<ConnectionInput>(
        ConnectionInput::make(ModelKind::compatible, "", "http://192.168.1.5:8000", "", false)));
    EXPECT_EQ(
        std::get<Problem>(ConnectionInput::make(ModelKind::compatible, "", "http://192.168.1.5:8000", "k", false)),
        Problem::insecureKey);
    EXPECT_EQ(std::get<Problem>(ConnectionInput::make(ModelKind::compatible, "", "http://192.168.1.5:8000", "", true)),
        Problem::insecureKey);
    EXPECT_EQ(input(ConnectionInput::make(ModelKind::compatible, "", "http://127.0.0.1:8000", "k", true)).apiKey, "k");
    EXPECT_EQ(input(ConnectionInput::make(ModelKind::compatible, "", "https://192.168.1.5", "k", false)).apiKey, "k");
}

TEST(ConnectionInput, CanConnect)
{
    EXPECT_TRUE(ConnectionInput::canConnect(ModelKind::codex, "", "", false));
    EXPECT_FALSE(ConnectionInput::canConnect(ModelKind::anthropic, "", "", false));
    EXPECT_FALSE(ConnectionInput::canConnect(ModelKind::anthropic, "", " \n", false));
    EXPECT_TRUE(ConnectionInput::canConnect(ModelKind::anthropic, "", "", true));
    EXPECT_TRUE(ConnectionInput::canConnect(ModelKind::gemini, "", "key", false));
    EXPECT_FALSE(ConnectionInput::canConnect(ModelKind::compatible, "   ", "key", true));
    EXPECT_TRUE(ConnectionInput::canConnect(ModelKind::compatible, "x", "", false));
}

TEST(ProviderEndpoint, DefaultsAndRefusals)
{
    EXPECT_FALSE(ProviderEndpoint::make(ModelKind::codex, Url::parse("https://x"), std::nullopt));
    EXPECT_FALSE(ProviderEndpoint::make(ModelKind::compatible, std::nullopt, std::nullopt));

    const auto gemini = ProviderEndpoint::make(ModelKind::gemini, std::nullopt, "");
    ASSERT_TRUE(gemini);
    EXPECT_EQ(gemini->baseURL.text(), "https://generativelanguage.googleapis.com/v1beta");
    EXPECT_EQ(gemini->apiKey, std::nullopt);

    EXPECT_EQ(
        ProviderEndpoint::make(ModelKind::openAI, std::nullopt, "k")->baseURL.text(), "https://api.openai.com/v1");
    EXPECT_EQ(ProviderEndpoint::make(ModelKind::anthropic, std::nullopt, "k")->baseURL.text(),
        "https://api.anthropic.com/v1");
    EXPECT_EQ(ProviderEndpoint::make(ModelKind::openRouter, std::nullopt, " k ")->baseURL.text(),
        "https://openrouter.ai/api/v1");
    EXPECT_EQ(ProviderEndpoint::make(ModelKind::openRouter, std::nullopt, " k ")->apiKey, " k ");

    const auto given = ProviderEndpoint::make(ModelKind::openAI, Url::parse("https://proxy.example/v1//"), "k");
    EXPECT_EQ(given->baseURL.text(), "https://proxy.example/v1//");

    ProviderHosts hosts;
    hosts.anthropic = "https://anthropic.test";
    EXPECT_EQ(ProviderEndpoint::make(ModelKind::anthropic, std::nullopt, std::nullopt, hosts)->baseURL.text(),
        "https://anthropic.test/v1");
}

TEST(ProviderEndpoint, KeyIsNeverSentOverHttpBeyondThisComputer)
{
    const auto lan = Url::parse("http://192.168.1.5:8000/v1");
    EXPECT_TRUE(ProviderEndpoint::make(ModelKind::compatible, lan, std::nullopt));
    EXPECT_FALSE(ProviderEndpoint::make(ModelKind::compatible, lan, "k"));
    EXPECT_TRUE(ProviderEndpoint::make(ModelKind::compatible, Url::parse("http://localhost:11434/v1"), "k"));
    EXPECT_FALSE(ProviderEndpoint::make(ModelKind::openAI, Url::parse("http://api.openai.com/v1"), "k"));
    ProviderHosts hosts;
    hosts.openAI = "http://api.openai.com";
    EXPECT_FALSE(ProviderEndpoint::make(ModelKind::openAI, std::nullopt, "k", hosts));
}

} // namespace
} // namespace quorvel
