#include "tests/Quorvel/Rules/RuleEditingFixture.hpp"

#include <unistd.h>

#include "ContextStorage/ContextSettings.hpp"
#include "Platform/DBus/DBusConnection.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel::test {

namespace {

constexpr std::string_view domain = "co.brenlow.quorvel";

} // namespace

RuleEditingFixture::RuleEditingFixture()
    : defaults(std::make_shared<UserDefaults>(SettingsFolder::open(home / "settings", center), std::string(domain)))
    , channel("co.brenlow.quorvel.relay./test-" + std::to_string(::getpid()) + "/RuleEditing")
{
    relay = ProcessRelay::make(channel,
        { std::make_shared<DBusRelayBus>(DBusConnection::open(DBusConnection::Bus::session, context.get_executor()),
              [](const RelayPeer&) { return true; }),
            center, clock, context.get_executor(), ::getpid() });
    hearing = std::make_unique<DBusRelayBus>(
        DBusConnection::open(DBusConnection::Bus::session, context.get_executor()), [](const RelayPeer&) { return true; });
    listener_ = hearing->listen(channel, context.get_executor(), [this](RelayBus::Fields fields) {
        const auto payload = fields.find("payload");
        heard.push_back({ fields.at("command"),
            payload == fields.end() ? std::nullopt : std::optional<std::string>(payload->second) });
    });
    runUntilDone(context, hearing->flush());
    rules = std::make_shared<RuleStore>(RuleStore::Environment { defaults, center, Executor(context.get_executor()), language,
        home / "rule-snapshots", "1.4", store, true, relay });
}

RuleEditingFixture::~RuleEditingFixture()
{
    listener_.reset();
}

RuleEditorModel::Sources RuleEditingFixture::sources() const
{
    return { rules, store, services, center, relay, language };
}

void RuleEditingFixture::settle()
{
    runReady(context);
    clock->advance(ProcessRelay::delay);
    runReady(context);
    runUntilDone(context, relay->flush());
    runUntilDone(context, hearing->flush());
    runUntilDone(context, hearing->flush());
    runReady(context);
}

std::vector<RuleEditingFixture::Heard> RuleEditingFixture::heardOf(std::string_view command) const
{
    std::vector<Heard> matching;
    for (const auto& message : heard) {
        if (message.command == command)
            matching.push_back(message);
    }
    return matching;
}

RuleSettings RuleEditingFixture::storedRules() const
{
    const UserDefaults fresh(SettingsFolder::open(home / "settings", NotificationCenter::make()), std::string(domain));
    return RuleStore::loadSettings(fresh);
}

std::optional<bool> RuleEditingFixture::storedQuickJudgment() const
{
    const UserDefaults fresh(SettingsFolder::open(home / "settings", NotificationCenter::make()), std::string(domain));
    const auto value = fresh.object(ContextSettings::Keys::quickJudgment);
    return value && value->is<bool>() ? std::optional<bool>(value->boolValue()) : std::nullopt;
}

Uuid RuleEditingFixture::addServerWithModels(
    const std::string& name, const std::vector<std::string>& names, EffortChoices efforts)
{
    const Uuid id = addServer(*store, name);
    auto listed = models(names);
    for (auto& model : listed)
        model.efforts = efforts;
    store->setModels(listed, id);
    return id;
}

} // namespace quorvel::test
