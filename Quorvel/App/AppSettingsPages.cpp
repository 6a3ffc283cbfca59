#include "Quorvel/App/AppSettingsPages.hpp"

#include <QWidget>

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Recording/BlockedAppSeeding.hpp"
#include "AppSupport/MCPClients/MCPClients.hpp"
#include "AppSupport/Models/ModelServices.hpp"
#include "AppSupport/Relay/ProcessRelay.hpp"
#include "AppSupport/RuleStore.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "ContextStorage/AppLanguageObservation.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Desktop/DesktopApps.hpp"
#include "Platform/Desktop/SystemLanguages.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Account/AccountStore.hpp"
#include "Quorvel/Account/SignIn/LoginSheet.hpp"
#include "Quorvel/Account/AccountSettingsWidget.hpp"
#include "Quorvel/App/HelperLauncher.hpp"
#include "Quorvel/Permissions/AppScreenRecordingCheck.hpp"
#include "Quorvel/Permissions/PermissionGuide.hpp"
#include "Quorvel/Projects/ProjectSettingsPage.hpp"
#include "Quorvel/Projects/ProjectSettingsWidget.hpp"
#include "Quorvel/Rules/RuleListModel.hpp"
#include "Quorvel/Rules/RuleSettingsWidget.hpp"
#include "Quorvel/Settings/ApplicationChoices.hpp"
#include "Quorvel/Settings/ContextSettingsPage.hpp"
#include "Quorvel/Settings/ContextSettingsWidget.hpp"
#include "Quorvel/Settings/GeneralSettingsPage.hpp"
#include "Quorvel/Settings/GeneralSettingsWidget.hpp"
#include "Quorvel/Settings/LoginItemRows.hpp"
#include "Quorvel/Settings/MCPSettingsPage.hpp"
#include "Quorvel/Settings/MCPSettingsWidget.hpp"
#include "Quorvel/Settings/MenuBarSettingsPage.hpp"
#include "Quorvel/Settings/MenuBarSettingsWidget.hpp"
#include "Quorvel/Settings/ModelSettingsPage.hpp"
#include "Quorvel/Settings/ModelSettingsWidget.hpp"
#include "Quorvel/Settings/PrivacySettingsPage.hpp"
#include "Quorvel/Settings/PrivacySettingsWidget.hpp"
#include "Quorvel/Settings/RecordingSettingsPage.hpp"
#include "Quorvel/Settings/RecordingSettingsWidget.hpp"
#include "Quorvel/Settings/SettingsPages.hpp"
#include "Quorvel/Settings/ShortcutKeyFilter.hpp"
#include "Quorvel/Settings/ShortcutSettingsPage.hpp"
#include "Quorvel/Settings/ShortcutSettingsWidget.hpp"
#include "Quorvel/Settings/SyncSettingsPage.hpp"
#include "Quorvel/Settings/SyncSettingsWidget.hpp"
#include "Quorvel/Settings/WorkScheduleEditorSheet.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"
#include "SharedUI/FlowBar/FlowModeSettingsPage.hpp"
#include "SharedUI/FlowBar/FlowModeSettingsWidget.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"

namespace quorvel {

void registerAppSettingsPages(SettingsPages& pages, std::function<std::shared_ptr<CalendarEvents>()> calendarEvents)
{
    pages.add(
        SettingsTab::account, [] { return std::make_unique<AccountSettingsWidget>(LoginSheet::Environment::app()); });
    pages.add(SettingsTab::general, [] {
        return std::make_unique<GeneralSettingsWidget>(
            std::make_unique<GeneralSettingsPage>(GeneralSettingsPage::Sources { UserDefaults::standard(),
                [] { return preferredLanguages(); },
                [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); } }),
            NotificationCenter::shared());
    });
    pages.add(SettingsTab::menuBar, [] {
        return std::make_unique<MenuBarSettingsWidget>(
            std::make_unique<MenuBarSettingsPage>(UserDefaults::standard(), [] { return AppChannel::resolvedLanguage(); }),
            NotificationCenter::shared());
    });
    pages.add(SettingsTab::recording, [] {
        auto launcher = HelperLauncher::shared();
        auto page = std::make_unique<RecordingSettingsPage>(RecordingSettingsPage::Sources { UserDefaults::standard(),
            AppChannel::sharedDefaults(), [] { seedBlockedApps(); },
            [] { ProcessRelay::shared()->post(ProcessRelay::Command::requestPermissions); },
            [launcher] { launcher->autoRegisterLoginItem(); }, [] { return AppChannel::resolvedLanguage(); } });
        return std::make_unique<RecordingSettingsWidget>(std::move(page),
            LoginItemRows::make(LoginItemRows::Launcher::of(launcher), MainExecutor::get()), NotificationCenter::shared());
    });
    pages.add(SettingsTab::privacy, [calendarEvents = std::move(calendarEvents)] {
        const auto calendar = calendarEvents();
        auto page = std::make_unique<PrivacySettingsPage>(PrivacySettingsPage::Sources {
            { UserDefaults::standard(), [] { return appScreenRecordingAccess().granted; } }, BlocklistModel::shared(),
            calendar, [](SystemPermission permission) { PermissionGuide::shared().open(permission, true); },
            [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); },
            [](const std::string& appID) { return AppChannel::appName(appID); },
            [] { return AppChannel::resolvedLanguage(); } });
        return std::make_unique<PrivacySettingsWidget>(std::move(page),
            PrivacySettingsWidget::Environment { NotificationCenter::shared(), calendar,
                [] { return applicationChoices(DesktopApps::fromEnvironment(), { AppChannel::helperIdentifier() }); } });
    });
    pages.add(SettingsTab::context, [] {
        return std::make_unique<ContextSettingsWidget>(
            std::make_unique<ContextSettingsPage>(ContextSettingsPage::Sources { UserDefaults::standard(),
                NotificationCenter::shared(), [] { return AppChannel::resolvedLanguage(); } }),
            NotificationCenter::shared());
    });
    pages.add(SettingsTab::project, [] {
        return std::make_unique<ProjectSettingsWidget>(ProjectSettingsPage::make({ ProjectCatalog::shared(),
            ContextEditServices::shared(), [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); },
            Runtime::shared().clock(), [] { return AppChannel::resolvedLanguage(); } }));
    });
    pages.add(SettingsTab::flow, [] {
        auto model = std::make_shared<FlowModeSettingsPage>(FlowModeSettingsPage::Sources { UserDefaults::standard(),
            NotificationCenter::shared(), [] { return AppChannel::workSchedule(); },
            [] { AppChannel::settleFlowOverride(); },
            [] { UsageReporter::shared()->trackClick(UsageEvent::Control::settingsWorkScheduleEdit); },
            [] { return AppChannel::calendar(); }, [] { return AppChannel::resolvedLanguage(); },
            [] { return regionalLocaleIdentifier(AppChannel::resolvedLanguage()); } });
        auto widget = std::make_unique<FlowModeSettingsWidget>(*model, [](const WorkSchedule& schedule, QWidget* parent) {
            const auto language = AppChannel::resolvedLanguage();
            return std::make_unique<WorkScheduleEditorSheet>(schedule,
                WorkScheduleEditorSheet::Environment { [](const WorkSchedule& edited) { AppChannel::saveWorkSchedule(edited); },
                    language, QLocale(QString::fromStdString(regionalLocaleIdentifier(language))) },
                parent);
        });
        // The model lives as long as its widget: the connection, and the model with it, goes when
        // the widget is destroyed, after the widget has let go of the model.
        QObject::connect(widget.get(), &QObject::destroyed, [model] { (void)model; });
        return std::unique_ptr<QWidget>(std::move(widget));
    });
    pages.add(SettingsTab::model, [] {
        const auto services = ModelServices::app();
        return std::make_unique<ModelSettingsWidget>(std::make_unique<ModelSettingsPage>(
            services.shared, services, [] { return AppChannel::resolvedLanguage(); }));
    });
    pages.add(SettingsTab::shortcuts, [] {
        return std::make_unique<ShortcutSettingsWidget>(std::make_unique<ShortcutSettingsPage>(ShortcutSettingsPage::Sources {
            { UserDefaults::standard(), &ShortcutStore::shared(), ProcessRelay::shared(), ShortcutKeyFilter::forDisplay() },
            NotificationCenter::shared(), [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); },
            [] { return AppChannel::resolvedLanguage(); } }));
    });
    pages.add(SettingsTab::sync, [] {
        auto page = std::make_unique<SyncSettingsPage>(SyncSettingsPage::Sources { AccountStore::shared(),
            [](UsageEvent::Control control) { UsageReporter::shared()->trackClick(control); },
            [] { return AppChannel::resolvedLanguage(); }, MainExecutor::get() });
        return std::make_unique<SyncSettingsWidget>(std::move(page), LoginSheet::Environment::app());
    });
    pages.add(SettingsTab::rules, [] {
        const auto services = ModelServices::app();
        return std::make_unique<RuleSettingsWidget>(std::make_unique<RuleListModel>(RuleSources { RuleStore::shared(),
            services.shared, services, NotificationCenter::shared(), ProcessRelay::shared(),
            [] { return AppChannel::resolvedLanguage(); } }));
    });
    pages.add(SettingsTab::mcp, [] {
        return std::make_unique<MCPSettingsWidget>(std::make_unique<MCPSettingsPage>(MCPSettingsPage::Sources {
            MCPClients::shared(), true, MainExecutor::get(), [] { return AppChannel::resolvedLanguage(); } }));
    });
}

} // namespace quorvel
