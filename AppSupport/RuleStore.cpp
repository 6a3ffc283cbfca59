#include "AppSupport/RuleStore.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/ModelConnectionsEnvironment.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/RuleSnapshotFiles.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RawValue.hpp"
#include "Platform/UserDefaults.hpp"

namespace quorvel {

RuleStore::RuleStore(Environment environment)
    : environment_(std::move(environment))
{
    if (!environment_.defaults)
        return;
    settings_ = loadSettings(*environment_.defaults);
    quickIsOn_ = ContextSettings::quickJudgmentEnabled(*environment_.defaults);
    if (environment_.center) {
        observer_ = environment_.center->addObserver(
            UserDefaults::didChangeNotification, environment_.executor, [this](const Notification&) { refreshQuickIsOn(); });
    }
}

std::shared_ptr<RuleStore> RuleStore::shared()
{
    static const std::shared_ptr<RuleStore> store = [] {
        const auto& identity = AppChannel::identity();
        auto connections = sharedModelConnections();
        Environment environment;
        environment.defaults = UserDefaults::standard();
        environment.center = NotificationCenter::shared();
        environment.executor = MainExecutor::get();
        environment.language = [] { return AppChannel::resolvedLanguage(); };
        environment.snapshotFolder = AppChannel::supportDirectory() / RuleSnapshot::folder;
        environment.appVersion
            = appVersionLabel(identity.infoString("CFBundleShortVersionString"), identity.infoString("CFBundleVersion"));
        environment.models = [connections] {
            std::map<std::string, RuleSnapshot::Model> models;
            for (const auto& [rule, assignment] : connections->assignments()) {
                models.emplace(rule,
                    RuleSnapshot::Model { assignment.model.id,
                        assignment.effort ? std::optional<std::string>(rawValue(*assignment.effort)) : std::nullopt });
            }
            return models;
        };
        return std::make_shared<RuleStore>(std::move(environment));
    }();
    return store;
}

RuleSettings RuleStore::loadSettings(const UserDefaults& defaults)
{
    const std::optional<Bytes> data = defaults.data(RuleSettings::defaultsKey);
    std::optional<std::string_view> text;
    if (data)
        text = std::string_view(reinterpret_cast<const char*>(data->data()), data->size());
    RuleSettings settings = RuleSettings::decode(text);
    const auto memory = defaults.object(ContextSettings::Keys::aiMemory);
    settings.carryOverAIMemory(memory && memory->is<bool>() ? std::optional<bool>(memory->boolValue()) : std::nullopt);
    return settings;
}

std::string RuleStore::appVersionLabel(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build)
{
    if (shortVersion && build)
        return *shortVersion + " (" + *build + ")";
    return shortVersion.value_or(build.value_or(""));
}

std::vector<ContextRule> RuleStore::rules() const
{
    return settings_.rules(environment_.language(), quickIsOn_);
}

void RuleStore::reload()
{
    if (!environment_.defaults)
        return;
    RuleSettings settings = loadSettings(*environment_.defaults);
    const bool quickIsOn = ContextSettings::quickJudgmentEnabled(*environment_.defaults);
    if (settings == settings_ && quickIsOn == quickIsOn_)
        return;
    settings_ = std::move(settings);
    quickIsOn_ = quickIsOn;
    if (environment_.center)
        environment_.center->post(didChangeNotification);
}

void RuleStore::refreshQuickIsOn()
{
    if (!environment_.defaults)
        return;
    const bool quickIsOn = ContextSettings::quickJudgmentEnabled(*environment_.defaults);
    if (quickIsOn == quickIsOn_)
        return;
    quickIsOn_ = quickIsOn;
    if (environment_.center)
        environment_.center->post(didChangeNotification);
}

void RuleStore::writeSnapshot(Date at) const
{
    try {
        const AppLanguage::Resolved language = environment_.language();
        const auto models = environment_.models ? environment_.models() : std::map<std::string, RuleSnapshot::Model> {};
        RuleSnapshot snapshot(rules(), models, language, environment_.appVersion, at);
        RuleSnapshotFiles::record(
            std::move(snapshot),
            [&] { return RuleSnapshot::previousDefaults(language, environment_.appVersion, at); },
            environment_.snapshotFolder);
    } catch (const std::exception& error) {
        log_.error(std::string("규칙 스냅샷 저장 실패: ") + error.what());
    }
}

} // namespace quorvel
