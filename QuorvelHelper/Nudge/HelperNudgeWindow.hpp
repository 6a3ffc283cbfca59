#pragma once

#include <memory>

#include "Foundation/Executor.hpp"
#include "QuorvelHelper/Nudge/NudgeWindow.hpp"
#include "SharedUI/Contexts/OpenContextWatcher.hpp"

namespace quorvel {

class Clock;
class DesktopApps;
class MainAppLink;
class NotificationCenter;
class WorkEnvironmentOpener;

// The helper's nudge controller over its real neighbours: the panel on the desktop, the return
// to a context's app, the main app, the shared context edits and the usage reporter.
struct HelperNudgeServices {
    Executor main;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<NotificationCenter> center;
    std::shared_ptr<const DesktopApps> apps;
    std::shared_ptr<MainAppLink> mainAppLink;
    std::shared_ptr<WorkEnvironmentOpener> opener;
};

std::shared_ptr<NudgeWindow> makeHelperNudgeWindow(HelperNudgeServices services);

// Hands the controller the open-context watcher's report.
void reportToNudge(NudgeWindow& nudge, const OpenContextWatcher::NudgeFeed& feed);

} // namespace quorvel
