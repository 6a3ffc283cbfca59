#include "AppSupport/Usage/UsageReporter.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Permissions/AppScreenRecordingCheck.hpp"
#include "Quorvel/Permissions/PermissionGate.hpp"
#include "Quorvel/Permissions/PermissionGuide.hpp"

namespace quorvel {

PermissionGate& PermissionGate::shared()
{
    static PermissionGate gate({
        UserDefaults::standard(),
        &appScreenRecordingAccess,
        NotificationCenter::shared(),
        [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); },
        [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); },
        [](SystemPermission permission) { PermissionGuide::shared().open(permission, false); },
        Runtime::shared().clock(),
        MainExecutor::get(),
    });
    return gate;
}

} // namespace quorvel
