#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/AppIdentity.hpp"
#include "CapturePolicy/FlowOverride.hpp"
#include "CapturePolicy/FlowState.hpp"
#include "CapturePolicy/WorkSchedule.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextStorage/StoreFailure.hpp"
#include "Foundation/AppCalendar.hpp"

namespace quorvel {

class ContextStore;
class UserDefaults;

// What each of the three programs knows about itself and its siblings: identity and locations
// (from its own bundle, worked out once), the configuration in its Info.json, the settings it
// shares with the other side, and the programs of the installation that are running. No
// instances; the same code serves the app, the helper and the MCP server.
class AppChannel {
public:
    AppChannel() = delete;

    // The running program's identity, from Bundle::main() on first use.
    static const AppIdentity& identity();

    static const std::string& bundleIdentifier() { return identity().bundleIdentifier; }
    static bool isHelper() { return identity().isHelper; }
    static const std::string& baseIdentifier() { return identity().baseIdentifier; }
    static const std::string& helperIdentifier() { return identity().helperIdentifier; }
    static const std::string& bundleName() { return identity().bundleName; }
    static const std::string& helperAppName() { return identity().helperAppName; }
    static const std::filesystem::path& mainAppURL() { return identity().mainAppURL; }
    static const std::filesystem::path& helperAppURL() { return identity().helperAppURL; }
    static const std::filesystem::path& supportDirectory() { return identity().supportDirectory; }
    static std::filesystem::path storeFile() { return identity().storeFile(); }
    // The program's one shared store on storeFile(), opened on first use. None, for the rest of
    // the process, when it cannot be opened; the failure is logged once.
    static std::shared_ptr<ContextStore> store();
    // Why store() has none (opening it first when it was not asked for yet); none when it has one.
    static std::optional<StoreFailure> storeFailure();

    // The display name of the installed app with that app id: its desktop entry's Name (entries
    // read once per process); for this installation's app and helper without an installed entry,
    // their bundle names. None for an app that is not installed. Any thread.
    static std::optional<std::string> appName(const std::string& bundleID);

    // The app-language calendar: Gregorian, Sunday first, in the system's time zone as it is now,
    // with the locale of the app language ("en_US" or "ko_KR") resolved at each call.
    static AppCalendar calendar();
    // The app language the user chose (the standard-defaults text "appLanguage"), resolved
    // against the system's preferred languages.
    static AppLanguage::Resolved resolvedLanguage();

    // Info.json configuration.
    // The account server address; a configured address that is refused is logged once.
    static std::optional<Url> serverURL();
    static std::optional<std::string> googleClientID() { return identity().googleClientID(); }
    static std::optional<std::string> googleClientSecret() { return identity().googleClientSecret(); }
    static std::optional<AppIdentity::AppleSignInSettings> appleSignInSettings()
    {
        return identity().appleSignInSettings();
    }

    // Whether a process running `executable` is one of this installation's three programs: the
    // sender check of the relay.
    static bool isInstallationProgram(const std::filesystem::path& executable);

    // Running instances of the app with `bundleIdentifier`: a process of this user running the
    // program that a bundle with that identifier names ("CFBundleExecutable"), split by whether
    // its bundle is at `location` ("here") or elsewhere (another installed copy), in process order.
    struct RunningApplication {
        pid_t pid = 0;
        std::filesystem::path bundleLocation;
        bool operator==(const RunningApplication&) const = default;
    };
    struct RunningApplications {
        std::vector<RunningApplication> here;
        std::vector<RunningApplication> elsewhere;
    };
    static RunningApplications runningApplications(
        std::string_view bundleIdentifier, const std::filesystem::path& location);
    // The helpers: its identifier at helperAppURL.
    static RunningApplications runningHelpers();

    // The shared suite: the helper's standard defaults in the helper; the suite named by the
    // helper identifier, over the standard defaults' settings folder, elsewhere. None when it
    // cannot be opened; reads then find nothing and writes do nothing.
    static std::shared_ptr<UserDefaults> sharedDefaults();
    // Adds the other side's domain to the standard defaults' search list: the helper identifier
    // in the app and the server, the base identifier in the helper. Call once at start, before
    // any setting is read.
    static void addPeerSuite();
    // The shared suite's value when it is a Bool.
    static std::optional<bool> sharedBool(std::string_view key);

    // Flow mode, the same in all three programs: the stored override (shared suite,
    // "flowOverride"; none when absent or undecodable) and the state it makes with the schedule.
    static std::optional<FlowOverride> flowOverride();
    // Stores the override's JSON, or removes the key for none.
    static void setFlowOverride(const std::optional<FlowOverride>& flowOverride);
    // The state now: the schedule (while it is enabled), the override, the app-language calendar.
    static FlowState currentFlowState();
    static FlowState flowState(Date now);
    // Turns flow mode on or off by storing the toggle of the current state; false (storing nothing)
    // when it already is. Posts no relay message: the caller's side announces the change.
    static bool setFlowMode(bool on);
    // Before the schedule or its switch changes: keeps a manual on (re-dated to now) and drops
    // any other override, so that the state under the old settings decides.
    static void settleFlowOverride();

    // The work schedule (standard defaults): "workScheduleEnabled" is on unless stored as false;
    // "workSchedule" reads as the standard schedule when absent or undecodable.
    static bool isWorkScheduleEnabled();
    static WorkSchedule workSchedule();
    // Settles the override, then stores the schedule.
    static void saveWorkSchedule(const WorkSchedule& schedule);

    // The sync switch of this server address: true without a server, else the stored Bool (true
    // when none is stored). Setting it does nothing without a server.
    static bool isSyncOn();
    static void setSyncOn(bool on);
};

// Launch-time readers.
// The build the helper at helperAppURL recorded at its last launch.
std::optional<std::string> recordedHelperBuild();
// Called by the helper at each launch: records its own "CFBundleVersion" (removes the record
// when it has none).
void recordHelperBuild();
// The own bundle's "CFBundleVersion".
std::optional<std::string> currentBuildVersion();
// Whether the standard-defaults text "onboardingState" is exactly "completed".
bool isOnboardingComplete();

} // namespace quorvel
