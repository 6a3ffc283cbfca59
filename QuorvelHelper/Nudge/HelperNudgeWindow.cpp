#include "QuorvelHelper/Nudge/HelperNudgeWindow.hpp"

#include <QApplication>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "Foundation/Clock.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "QuorvelHelper/Nudge/NudgeCardWidget.hpp"
#include "QuorvelHelper/Nudge/NudgeWindowPanel.hpp"
#include "QuorvelHelper/Shell/MainAppLink.hpp"
#include "QuorvelHelper/Shell/WorkEnvironmentOpener.hpp"
#include "SharedUI/ContextEditing/HelperContextEditActions.hpp"

namespace quorvel {

std::shared_ptr<NudgeWindow> makeHelperNudgeWindow(HelperNudgeServices services)
{
    NudgeWindow::Sources sources { services.clock, services.main, services.center, &NudgeWindow::Settings::current,
        QApplication::doubleClickInterval() / 1000.0 };
    NudgeWindow::Hooks hooks;
    hooks.makePanel = [services](NudgeWindowModel& model, NudgeWindow::ViewActions actions) {
        NudgeCardWidget::Edits edits {
            [](std::set<std::int64_t> ids, Date at) {
                const auto& edit = HelperContextEditActions::shared();
                edit.start(edit.closeContexts(std::move(ids), at, UsageEvent::CloseSource::nudgeWindow));
            },
            [](std::set<std::int64_t> ids, bool pinned, Date at) {
                const auto& edit = HelperContextEditActions::shared();
                edit.start(edit.setContextsPinned(std::move(ids), pinned, at));
            },
            [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); },
        };
        NudgeCardWidget::Sources card { UserDefaults::standard(), [clock = services.clock] { return clock->now(); },
            [] { return AppChannel::resolvedLanguage(); },
            [apps = services.apps](const std::string& bundleID) { return apps && apps->entry(bundleID); } };
        return NudgeWindowPanel::make(model, std::move(actions), std::move(edits), std::move(card));
    };
    hooks.openEnvironment = [opener = services.opener](const WorkEnvironment& environment) {
        return opener && opener->open(environment);
    };
    hooks.showContextInMainApp = [link = services.mainAppLink](std::int64_t id) {
        if (link)
            link->showContextInMainApp(id);
    };
    hooks.setProductive = [](std::int64_t id) {
        const auto& edit = HelperContextEditActions::shared();
        edit.start(edit.setContextProductivity(id, ContextProductivity::productive, UsageEvent::CorrectionSource::nudgeWindow));
    };
    hooks.track = [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); };
    hooks.trackClick = [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); };
    return NudgeWindow::make(std::move(sources), std::move(hooks));
}

void reportToNudge(NudgeWindow& nudge, const OpenContextWatcher::NudgeFeed& feed)
{
    NudgeWindow::Input input { feed.open, feed.isOther, feed.unproductive, feed.returnReason,
        feed.hasProductiveJudgmentSinceReturn };
    nudge.report(std::move(input), feed.current, feed.environments, feed.newlyOpened);
}

} // namespace quorvel
