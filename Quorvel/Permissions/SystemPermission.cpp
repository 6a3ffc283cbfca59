#include "Quorvel/Permissions/SystemPermission.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel::SystemPermissions {

std::string_view titleKey(SystemPermission permission)
{
    return permission == SystemPermission::screenRecording ? "permissionScreenRecording" : "permissionAccessibility";
}

std::string_view reasonKey(SystemPermission permission)
{
    return permission == SystemPermission::screenRecording ? "onboardingReasonScreenRecording"
                                                           : "onboardingReasonAccessibility";
}

std::string title(SystemPermission permission, AppLanguage::Resolved language)
{
    return localizedString(titleKey(permission), language);
}

std::string reason(SystemPermission permission, AppLanguage::Resolved language)
{
    return localizedString(reasonKey(permission), language);
}

std::optional<std::string> note(SystemPermission permission, AppLanguage::Resolved language, const std::string& appName)
{
    if (permission != SystemPermission::screenRecording)
        return std::nullopt;
    return localizedString(LocalizedStringResource("onboardingScreenRecordingNote", { appName }), language);
}

std::string screenBlocked(const ScreenRecordingAccess& access, AppLanguage::Resolved language, const std::string& appName)
{
    if (access.obstacle == ScreenRecordingAccess::Obstacle::waylandSession)
        return localizedString(LocalizedStringResource("permissionScreenWayland", { appName }), language);
    return localizedString(LocalizedStringResource("permissionGuideScreenBlocked", { access.reason }), language);
}

bool isGranted(SystemPermission permission, const Sources& sources)
{
    if (permission == SystemPermission::accessibility)
        return sources.standard->boolean(helperAccessibilityKey);
    return sources.standard->boolean(helperScreenRecordingKey) || sources.appScreenRecordingGranted();
}

} // namespace quorvel::SystemPermissions
