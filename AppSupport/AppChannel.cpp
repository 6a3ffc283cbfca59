#include "AppSupport/AppChannel.hpp"

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Log.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Processes/ProcessTable.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Desktop/SystemLanguages.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/UserFolders.hpp"

#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace quorvel {
namespace fs = std::filesystem;

namespace {

fs::path standardized(const fs::path& path)
{
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    if (error)
        result = path.lexically_normal();
    if (!result.has_filename() && result.has_parent_path() && result != result.root_path())
        result = result.parent_path();
    return result;
}

} // namespace

const AppIdentity& AppChannel::identity()
{
    static const AppIdentity identity = [] {
        std::error_code error;
        const fs::path executable = fs::read_symlink("/proc/self/exe", error);
        return AppIdentity::make(Bundle::main(), executable.parent_path(), UserFolders::dataHome());
    }();
    return identity;
}

std::optional<std::string> AppChannel::appName(const std::string& bundleID)
{
    static const DesktopApps apps = DesktopApps::fromEnvironment();
    if (auto name = apps.name(bundleID))
        return name;
    if (bundleID == baseIdentifier())
        return identity().appName;
    if (bundleID == helperIdentifier())
        return helperAppName();
    return std::nullopt;
}

namespace {

const OpenedContextStore& openedStore()
{
    static const OpenedContextStore opened = openContextStore(AppChannel::supportDirectory(), AppChannel::appName);
    return opened;
}

} // namespace

std::shared_ptr<ContextStore> AppChannel::store()
{
    return openedStore().store;
}

std::optional<StoreFailure> AppChannel::storeFailure()
{
    const auto& opened = openedStore();
    if (opened.store)
        return std::nullopt;
    return opened.failure;
}

std::optional<Url> AppChannel::serverURL()
{
    static const bool logged = [] {
        if (const auto refusal = identity().serverURLRefusal())
            Log("account").error(*refusal + "; no account server is used");
        return true;
    }();
    static_cast<void>(logged);
    return identity().serverURL();
}

AppLanguage::Resolved AppChannel::resolvedLanguage()
{
    const auto stored = UserDefaults::standard()->string(AppLanguage::defaultsKey);
    return AppLanguage::fromSetting(stored).resolved(preferredLanguages());
}

AppCalendar AppChannel::calendar()
{
    return AppCalendar::current(localeIdentifier(resolvedLanguage()));
}

bool AppChannel::isInstallationProgram(const fs::path& executable)
{
    static const auto programs = [] {
        auto paths = identity().programs();
        for (auto& path : paths)
            path = standardized(path);
        return paths;
    }();
    const fs::path candidate = executable.lexically_normal();
    return std::find(programs.begin(), programs.end(), candidate) != programs.end();
}

AppChannel::RunningApplications AppChannel::runningApplications(
    std::string_view bundleIdentifier, const fs::path& location)
{
    const fs::path wanted = standardized(location);
    RunningApplications result;
    for (const auto& process : ProcessTable::processes(::geteuid())) {
        const auto bundle = Bundle::containing(process.executable);
        if (!bundle || bundle->identifier() != bundleIdentifier
            || bundle->string("CFBundleExecutable") != process.executable.filename().string())
            continue;
        RunningApplication application { process.pid, standardized(bundle->root()) };
        (application.bundleLocation == wanted ? result.here : result.elsewhere).push_back(std::move(application));
    }
    return result;
}

AppChannel::RunningApplications AppChannel::runningHelpers()
{
    return runningApplications(helperIdentifier(), helperAppURL());
}

std::shared_ptr<UserDefaults> AppChannel::sharedDefaults()
{
    const auto standard = UserDefaults::standard();
    if (isHelper())
        return standard;
    // One suite object per standard defaults, so that every caller shares its cache.
    static std::mutex mutex;
    static std::weak_ptr<UserDefaults> suiteOwner;
    static std::shared_ptr<UserDefaults> suite;
    std::lock_guard lock(mutex);
    if (suiteOwner.lock() != standard) {
        suiteOwner = standard;
        try {
            suite = std::make_shared<UserDefaults>(standard->folder(), helperIdentifier());
        } catch (const SettingsError& error) {
            Log("context").error(std::string("The shared settings cannot be opened: ") + error.what());
            suite = nullptr;
        }
    }
    return suite;
}

void AppChannel::addPeerSuite()
{
    try {
        UserDefaults::standard()->addSuite(isHelper() ? baseIdentifier() : helperIdentifier());
    } catch (const SettingsError& error) {
        Log("context").error(std::string("The other program's settings cannot be added: ") + error.what());
    }
}

std::optional<bool> AppChannel::sharedBool(std::string_view key)
{
    const auto shared = sharedDefaults();
    if (!shared)
        return std::nullopt;
    const auto value = shared->object(key);
    if (!value || !value->is<bool>())
        return std::nullopt;
    return *value->getIf<bool>();
}

bool AppChannel::isSyncOn()
{
    const auto key = identity().syncKey();
    if (!key)
        return true;
    return sharedBool(*key).value_or(true);
}

namespace {

const Log& settingsLog()
{
    static const Log instance("context");
    return instance;
}

void storeSetting(UserDefaults& defaults, std::string_view key, const std::optional<SettingsValue>& value)
{
    try {
        if (value)
            defaults.set(key, *value);
        else
            defaults.removeObject(key);
    } catch (const SettingsError& error) {
        settingsLog().error("The setting " + std::string(key) + " cannot be stored: " + error.what());
    }
}

} // namespace

void AppChannel::setSyncOn(bool on)
{
    const auto key = identity().syncKey();
    const auto shared = sharedDefaults();
    if (key && shared)
        storeSetting(*shared, *key, SettingsValue(on));
}

std::optional<std::string> recordedHelperBuild()
{
    return UserDefaults::standard()->string(AppChannel::identity().helperBuildKey());
}

void recordHelperBuild()
{
    const auto build = currentBuildVersion();
    storeSetting(*UserDefaults::standard(), AppChannel::identity().helperBuildKey(),
        build ? std::optional<SettingsValue>(*build) : std::nullopt);
}

std::optional<std::string> currentBuildVersion()
{
    return AppChannel::identity().infoString("CFBundleVersion");
}

bool isOnboardingComplete()
{
    return UserDefaults::standard()->string("onboardingState") == "completed";
}

} // namespace quorvel
