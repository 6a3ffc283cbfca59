#include "AppSupport/RuleStore.hpp"

#include <algorithm>
#include <utility>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/RuleSnapshotFiles.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RawValue.hpp"
#include "Foundation/Runtime.hpp"
#include "Foundation/Uuid.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace {

// The task of each target, in target order.
ModelTask task(RuleTarget target)
{
    switch (target) {
    case RuleTarget::screen:
        return ModelTask::quick;
    case RuleTarget::recording:
        return ModelTask::logActivity;
    case RuleTarget::newActivities:
        return ModelTask::link;
    case RuleTarget::unsessioned:
        return ModelTask::split;
    case RuleTarget::recentContexts:
        return ModelTask::consolidate;
    case RuleTarget::day:
        return ModelTask::memory;
    }
    return ModelTask::link;
}

} // namespace

RuleStore::RuleStore(Environment environment)
    : environment_(std::move(environment))
{
    if (!environment_.defaults)
        return;
    settings_ = loadSettings(*environment_.defaults);
    quickIsOn_ = ContextSettings::quickJudgmentEnabled(*environment_.defaults);
    if (environment_.isApp)
        migrateAIMemorySwitch();
    if (environment_.center) {
        observer_ = environment_.center->addObserver(
            UserDefaults::didChangeNotification, environment_.executor, [this](const Notification&) { refreshQuickIsOn(); });
    }
}

RuleStore::~RuleStore()
{
    flush();
}

std::shared_ptr<RuleStore> RuleStore::shared()
{
    static const std::shared_ptr<RuleStore> store = [] {
        const auto& identity = AppChannel::identity();
        Environment environment;
        environment.defaults = UserDefaults::standard();
        environment.center = NotificationCenter::shared();
        environment.executor = MainExecutor::get();
        environment.language = [] { return AppChannel::resolvedLanguage(); };
        environment.snapshotFolder = AppChannel::supportDirectory() / RuleSnapshot::folder;
        environment.appVersion
            = appVersionLabel(identity.infoString("CFBundleShortVersionString"), identity.infoString("CFBundleVersion"));
        environment.connections = sharedModelConnections();
        environment.isApp = !AppChannel::isHelper();
        environment.relay = ProcessRelay::shared();
        environment.clock = Runtime::shared().clock();
        auto store = std::make_shared<RuleStore>(std::move(environment));
        if (!AppChannel::isHelper()) {
            sharedModelConnections()->setModelTaskLookup([weak = std::weak_ptr<RuleStore>(store)](std::string_view rule) {
                const auto store = weak.lock();
                return store ? store->modelTask(rule) : fromRawValue<ModelTask>(rule).value_or(ModelTask::link);
            });
        }
        return store;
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

std::optional<std::string> RuleStore::ruleName(std::string_view id) const
{
    const auto rule = settings_.rule(id, environment_.language(), quickIsOn_);
    return rule ? std::optional(rule->name) : std::nullopt;
}

ModelTask RuleStore::modelTask(std::string_view id) const
{
    const auto builtIn = fromRawValue<ModelTask>(id);
    const auto rule = settings_.rule(id, environment_.language(), quickIsOn_);
    if (!rule)
        return builtIn.value_or(ModelTask::link);
    if (!rule->triggers.empty() && !rule->hasOtherTrigger())
        return ModelTask::quick;
    if (const auto target = rule->otherTarget())
        return task(*target);
    return builtIn.value_or(ModelTask::quick);
}

void RuleStore::save(const ContextRule& rule)
{
    if (rule.id == rawValue(BuiltInRule::quick) && rule.isOn != quickIsOn_) {
        // Set before the setting is written, so that hearing the write finds nothing new.
        quickIsOn_ = rule.isOn;
        writeQuickIsOn();
    }
    settings_.save(rule, environment_.language());
    persist();
}

ContextRule RuleStore::addRule()
{
    ContextRule rule = ContextRule::newCustom(Uuid::random().text(), environment_.language());
    settings_.add(rule);
    persist();
    return rule;
}

void RuleStore::deleteRule(std::string_view id)
{
    if (fromRawValue<BuiltInRule>(id))
        return;
    settings_.remove(id, environment_.language());
    if (environment_.connections)
        environment_.connections->removeAssignment(id);
    persist();
}

void RuleStore::resetRule(BuiltInRule rule)
{
    settings_.reset(rule);
    persist();
}

void RuleStore::persist()
{
    if (environment_.center)
        environment_.center->post(didChangeNotification);
    if (!writes())
        return;
    if (!environment_.clock || !environment_.executor) {
        if (writeRules() && environment_.relay)
            environment_.relay->postSoonCoalesced(ProcessRelay::Command::rulesChanged);
        return;
    }
    // Each write syncs the settings file to disk, which takes far longer than typing a key: the
    // edits of a burst share one write, at most one relay wait after its first edit.
    unwritten_ = true;
    if (!writeTimer_.isPending())
        writeTimer_ = environment_.clock->scheduleAfter(ProcessRelay::delay, *environment_.executor, [this] { flush(); });
}

void RuleStore::flush()
{
    writeTimer_.cancel();
    // The burst has had its wait: the helper is told as soon as the rules are written.
    if (std::exchange(unwritten_, false) && writeRules() && environment_.relay)
        environment_.relay->post(ProcessRelay::Command::rulesChanged);
}

void RuleStore::applyRestoreRequest()
{
    if (!writes())
        return;
    const auto& folder = environment_.snapshotFolder;
    const auto request = RuleSnapshotFiles::restoreRequest(folder);
    if (!request)
        return;
    if (const auto snapshot = RuleSnapshotFiles::snapshot(*request, folder)) {
        auto restored = snapshot->restored(environment_.language());
        // What this build cannot read stays stored, except built-in overrides: the snapshot
        // decides every built-in rule.
        restored.settings.unreadable = settings_.unreadable;
        std::erase_if(restored.settings.unreadable.overrides,
            [](const auto& entry) { return fromRawValue<BuiltInRule>(entry.first).has_value(); });
        settings_ = std::move(restored.settings);
        quickIsOn_ = restored.quickIsOn;
        writeQuickIsOn();
        persist();
        log_.notice("규칙 스냅샷을 복원했습니다: " + *request);
    } else {
        log_.error("복원할 규칙 스냅샷이 없습니다: " + *request);
    }
    try {
        RuleSnapshotFiles::clearRestoreRequest(folder);
    } catch (const std::exception& error) {
        log_.error(std::string("복원 요청 파일을 지우지 못했습니다: ") + error.what());
    }
}

void RuleStore::migrateAIMemorySwitch()
{
    if (!environment_.defaults->object(ContextSettings::Keys::aiMemory))
        return;
    if (settings_.aiMemoryTurnedOff) {
        // The switch is about to go: the memory rule stays off through the rules alone.
        settings_.turnedOff.insert(std::string(rawValue(BuiltInRule::memory)));
        settings_.aiMemoryTurnedOff = false;
    }
    if (!writeRules())
        return;
    try {
        environment_.defaults->removeObject(ContextSettings::Keys::aiMemory);
    } catch (const std::exception& error) {
        log_.error(std::string("예전 AI 메모리 설정을 지우지 못했습니다: ") + error.what());
    }
}

bool RuleStore::writeRules()
{
    const auto encoded = settings_.encoded();
    if (!encoded) {
        log_.error("규칙을 저장하지 못했습니다: 규칙을 JSON으로 만들 수 없습니다");
        return false;
    }
    try {
        environment_.defaults->set(RuleSettings::defaultsKey, SettingsValue(Bytes(encoded->begin(), encoded->end())));
        return true;
    } catch (const std::exception& error) {
        log_.error(std::string("규칙을 저장하지 못했습니다: ") + error.what());
        return false;
    }
}

void RuleStore::writeQuickIsOn()
{
    if (!writes())
        return;
    try {
        environment_.defaults->set(ContextSettings::Keys::quickJudgment, SettingsValue(quickIsOn_));
    } catch (const std::exception& error) {
        log_.error(std::string("빠른 판단 설정을 저장하지 못했습니다: ") + error.what());
    }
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
        std::map<std::string, RuleSnapshot::Model> models;
        if (environment_.connections) {
            for (const auto& [rule, assignment] : environment_.connections->assignments()) {
                models.emplace(rule,
                    RuleSnapshot::Model { assignment.model.id,
                        assignment.effort ? std::optional<std::string>(rawValue(*assignment.effort)) : std::nullopt });
            }
        }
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
