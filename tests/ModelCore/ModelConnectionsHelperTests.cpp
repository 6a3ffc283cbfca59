#include <gtest/gtest.h>

#include "Foundation/NotificationCenter.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/MemorySecretStore.hpp"
#include "tests/support/ProcessSignal.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Command = ModelConnections::RelayCommand;
using Code = ModelFailure::Code;

// The helper's store of connections over the settings the app writes.
class ModelConnectionsHelperTest : public ::testing::Test {
protected:
    struct Tracked {
        std::string rule;
        std::optional<ModelKind> provider;
        Code reason;
        bool operator==(const Tracked&) const = default;
    };

    std::shared_ptr<UserDefaults> openDefaults() const
    {
        return std::make_shared<UserDefaults>(SettingsFolder::open(folder.path(), center), "co.brenlow.quorvel.helper");
    }

    std::unique_ptr<ModelConnections> makeStore(bool isHelper, std::shared_ptr<UserDefaults> settings)
    {
        ModelConnections::Environment environment;
        environment.defaults = std::move(settings);
        environment.isHelper = isHelper;
        environment.center = center;
        environment.relay = [this, isHelper](Command command) {
            if (isHelper)
                sent.push_back(command);
        };
        environment.keychain = keychain;
        environment.failureTracked = [this](std::string_view rule, std::optional<ModelKind> provider,
                                         const ModelFailure& failure) {
            tracked.push_back({ std::string(rule), provider, failure.code() });
        };
        return std::make_unique<ModelConnections>(std::move(environment));
    }

    std::map<std::string, std::string> published() const
    {
        std::map<std::string, std::string> messages;
        if (const auto stored = openDefaults()->dictionary(ModelConnections::helperFailuresKey)) {
            for (const auto& [rule, value] : *stored)
                messages.emplace(rule, *value.getIf<std::string>());
        }
        return messages;
    }

    test::TemporaryDirectory folder;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<test::MemorySecretStore> secrets = std::make_shared<test::MemorySecretStore>();
    std::shared_ptr<ModelKeychain> keychain = std::make_shared<ModelKeychain>(secrets, "co.brenlow.quorvel");
    std::vector<Command> sent;
    std::vector<Tracked> tracked;
};

TEST_F(ModelConnectionsHelperTest, SettingsWrittenByTheAppInAnotherProcessReload)
{
    // A forked child holds only the forking thread, so a lock held by another thread at the fork
    // (the allocator's, taken by a folder watcher) would stay held there for good: the app
    // forks before the helper's settings start their watcher, and waits for its turn.
    test::ProcessSignal helperReady;
    test::ChildProcess app([&] {
        if (!helperReady.wait())
            return false;
        auto store = makeStore(false, openDefaults());
        const auto id = store->add(ModelKind::compatible, "Local", Url::parse("http://127.0.0.1:11434/v1"), std::nullopt);
        if (!id)
            return false;
        store->assign(ModelInfo { "m", "M", {} }, *id, "consolidate");
        return true;
    });
    const auto helper = makeStore(true, openDefaults());
    EXPECT_TRUE(helper->connections().empty());
    helperReady.notify();
    ASSERT_TRUE(app.succeeded());

    const auto before = helper->revision(Uuid::random());
    helper->reloadConnections();
    ASSERT_EQ(helper->connections().size(), 1u);
    EXPECT_EQ(helper->connections()[0].name, "Local");
    helper->reloadAssignments();
    EXPECT_TRUE(helper->assignments().contains("consolidate"));
    EXPECT_TRUE(helper->assignments().contains("memory")) << "the memory task falls back to consolidate";
    EXPECT_EQ(before, 0);

    // Nothing changed since: no revision rises, nothing is published.
    const Uuid id = helper->connections()[0].id;
    const auto revision = helper->revision(id);
    sent.clear();
    helper->reload();
    EXPECT_EQ(helper->revision(id), revision);
    EXPECT_TRUE(sent.empty());
}

TEST_F(ModelConnectionsHelperTest, FailuresArePublishedWholeAndTrackedOncePerKind)
{
    auto settings = openDefaults();
    const auto helper = makeStore(true, settings);
    const Uuid id = *makeStore(false, settings)->add(ModelKind::openAI, "", std::nullopt, std::nullopt);
    makeStore(false, settings)->assign(ModelInfo { "gpt", "GPT", {} }, id, "link");
    helper->reload();
    sent.clear();

    helper->setFailure(std::nullopt, "link");
    EXPECT_TRUE(sent.empty()) << "clearing nothing publishes nothing";

    helper->setFailure(ModelFailure(Code::timedOut), "link");
    helper->setFailure(ModelFailure(Code::timedOut), "link");
    helper->setFailure(ModelFailure(Code::unreachable), "link");
    helper->setFailure(ModelFailure::rejected(LocalizedText::verbatim("A")), "D1E2");
    helper->setFailure(ModelFailure::rejected(LocalizedText::verbatim("B")), "D1E2");
    EXPECT_EQ(tracked,
        (std::vector<Tracked> { { "link", ModelKind::openAI, Code::timedOut },
            { "link", ModelKind::openAI, Code::unreachable }, { "D1E2", std::nullopt, Code::rejected } }));
    EXPECT_EQ(sent.size(), 4u);
    EXPECT_EQ(published(),
        (std::map<std::string, std::string> {
            { "D1E2", ModelFailure::rejected(LocalizedText::verbatim("B")).message().resolved(AppLanguage::Resolved::english) },
            { "link", ModelFailure(Code::unreachable).message().resolved(AppLanguage::Resolved::english) } }));

    // A rule whose connection is gone gets connectionMissing.
    makeStore(false, settings)->assign(ModelInfo { "gpt", "GPT", {} }, Uuid::random(), "split");
    helper->reloadAssignments();
    EXPECT_EQ(helper->checkedConnection("split"), std::nullopt);
    EXPECT_EQ(helper->failures().at("split"), ModelFailure(Code::connectionMissing));
    EXPECT_EQ(helper->checkedConnection("quick"), std::nullopt);
    EXPECT_FALSE(helper->failures().contains("quick")) << "no assignment, no failure";

    // The app changes only the effort of "link": that failure goes, the others stay.
    makeStore(false, settings)->setEffort(Effort::high, "link");
    helper->reloadAssignments();
    EXPECT_FALSE(helper->failures().contains("link"));
    EXPECT_TRUE(helper->failures().contains("D1E2"));
    EXPECT_FALSE(published().contains("link"));

    // Outside the helper nothing is written.
    const auto app = makeStore(false, settings);
    sent.clear();
    app->publishFailures();
    EXPECT_TRUE(sent.empty());
}

TEST_F(ModelConnectionsHelperTest, ProblemLinesNameMissingModelsAndFailingConnections)
{
    auto settings = openDefaults();
    const auto app = makeStore(false, settings);
    const Uuid openAI = *app->add(ModelKind::openAI, "Mine", std::nullopt, std::nullopt);
    const Uuid local = *app->add(ModelKind::compatible, "Desk server", Url::parse("http://127.0.0.1:1/v1"), std::nullopt);
    app->assign(ModelInfo { "gpt", "GPT", {} }, openAI, "link");
    app->assign(ModelInfo { "m", "M", {} }, local, "split");
    const auto helper = makeStore(true, settings);

    const auto english = AppLanguage::Resolved::english;
    const auto rule = [](std::string id, bool isOn = true) {
        auto made = ContextRule::builtIn(*fromRawValue<BuiltInRule>(id), AppLanguage::Resolved::english, isOn);
        return made;
    };
    std::vector<ContextRule> rules { rule("link"), rule("split"), rule("consolidate"), rule("memory"),
        rule("quick", false) };
    EXPECT_EQ(helper->problemLines(rules, english),
        (std::vector<std::string> { LocalizedText::key("modelAssignmentNeeded").resolved(english) }))
        << "unchecked connections give no line";

    helper->setStatus(ConnectionStatus::keyRejected, openAI);
    helper->setStatus(ConnectionStatus::unreachable, local);
    EXPECT_EQ(helper->problemLines(rules, english),
        (std::vector<std::string> { LocalizedText::key("modelAssignmentNeeded").resolved(english),
            "OpenAI API: " + title(ConnectionStatus::keyRejected).resolved(english),
            "Desk server: " + title(ConnectionStatus::unreachable).resolved(english) }));

    rules = { rule("link"), rule("consolidate", false) };
    EXPECT_EQ(helper->problemLines(rules, english),
        (std::vector<std::string> { "OpenAI API: " + title(ConnectionStatus::keyRejected).resolved(english) }));
}

} // namespace
} // namespace quorvel
