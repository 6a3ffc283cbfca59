#include "Quorvel/Permissions/PermissionGate.hpp"

#include <algorithm>
#include <optional>

#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Windows/PermissionGatePolicy.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {
namespace {

constexpr std::string_view recordingEnabledKey = "recordingEnabled";

bool contains(const std::vector<SystemPermission>& list, SystemPermission permission)
{
    return std::find(list.begin(), list.end(), permission) != list.end();
}

UsageEvent::Permission usagePermission(SystemPermission permission)
{
    return permission == SystemPermission::accessibility ? UsageEvent::Permission::accessibility
                                                         : UsageEvent::Permission::screenRecording;
}

} // namespace

PermissionGate::PermissionGate(Environment environment)
    : environment_(std::move(environment))
{
    refresh();
}

void PermissionGate::start()
{
    for (const char* name : { UserDefaults::didChangeNotification, helperStateDidChangeNotification })
        observers_.push_back(environment_.center->addObserver(name, environment_.executor, [this](const Notification&) { refresh(); }));
    refresh();
}

void PermissionGate::refresh()
{
    // The app's check is made only when the helper's report does not grant screen recording.
    std::optional<ScreenRecordingAccess> appScreen;
    const SystemPermissions::Sources sources { environment_.standard, [&] {
                                                  appScreen = environment_.appScreenRecording();
                                                  return appScreen->granted;
                                              } };
    std::vector<SystemPermission> found;
    for (const auto permission : SystemPermissions::listed)
        if (!SystemPermissions::isGranted(permission, sources))
            found.push_back(permission);
    const bool screenMissing = contains(found, SystemPermission::screenRecording);
    const bool cannotRecordHere = screenMissing && appScreen && SystemPermissions::screenCannotBeRecordedHere(*appScreen);
    const bool complete = environment_.standard->string(OnboardingFlow::stateKey)
        == rawValue(OnboardingFlow::State::completed);
    const bool recording = environment_.standard->boolean(recordingEnabledKey);
    switch (PermissionGatePolicy::phase(complete, recording, !found.empty(), !permissions_.empty())) {
    case PermissionGatePolicy::Phase::required: {
        clearing_.cancel();
        std::vector<SystemPermission> listed;
        for (const auto permission : SystemPermissions::listed)
            if (contains(permissions_, permission) || contains(found, permission))
                listed.push_back(permission);
        write(std::move(listed), std::move(found), cannotRecordHere);
        break;
    }
    case PermissionGatePolicy::Phase::showingGranted:
        write(permissions_, {});
        scheduleClearing();
        break;
    case PermissionGatePolicy::Phase::hidden:
        clearing_.cancel();
        write({}, {});
        break;
    }
}

void PermissionGate::scheduleClearing()
{
    if (clearing_.isPending())
        return;
    clearing_ = environment_.clock->scheduleAfter(grantedDisplay, environment_.executor, [this] { write({}, {}); });
}

void PermissionGate::write(
    std::vector<SystemPermission> permissions, std::vector<SystemPermission> missing, bool leadsWithRecordingOff)
{
    if (permissions == permissions_ && missing == missing_ && leadsWithRecordingOff == leadsWithRecordingOff_)
        return;
    permissions_ = std::move(permissions);
    missing_ = std::move(missing);
    leadsWithRecordingOff_ = leadsWithRecordingOff;
    onChange_.notify();
}

void PermissionGate::reportShown()
{
    if (missing_.empty() || !reportedMissing_.insert(missing_).second)
        return;
    UsageEvent::PermissionGateShown shown;
    for (const auto permission : missing_)
        shown.missing.push_back(usagePermission(permission));
    environment_.track(std::move(shown));
}

void PermissionGate::openSettings(SystemPermission permission)
{
    environment_.trackClick(UsageEvent::Control::permissionGateOpenSystemSettings);
    environment_.openGuide(permission);
}

void PermissionGate::turnRecordingOff()
{
    environment_.standard->set(recordingEnabledKey, false);
    refresh();
}

} // namespace quorvel
