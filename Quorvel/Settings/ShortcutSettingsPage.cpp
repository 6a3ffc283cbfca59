#include "Quorvel/Settings/ShortcutSettingsPage.hpp"

#include "ContextCore/Shortcuts/ShortcutRules.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "Foundation/Log.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/RawValue.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Shortcuts/ShortcutKeys.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"

namespace quorvel {

ShortcutSettingsPage::ShortcutSettingsPage(Sources sources)
    : sources_(std::move(sources))
    , recording_(sources_.recording)
    , registrationFailed_(readRegistrationFailed())
{
    helperObserver_ = sources_.center->addObserver(
        std::string(helperStateDidChangeNotification), MainExecutor::get(), [this](const Notification&) {
            registrationFailed_ = readRegistrationFailed();
            onChange_.notify();
        });
    recordingSubscription_ = recording_.onChange().add([this] { onChange_.notify(); });
    storeSubscription_ = sources_.recording.store->onChange().add([this] { onChange_.notify(); });
}

ShortcutSettingsPage::~ShortcutSettingsPage()
{
    recording_.onChange().remove(recordingSubscription_);
    sources_.recording.store->onChange().remove(storeSubscription_);
}

std::vector<ShortcutSettingsPage::Section> ShortcutSettingsPage::sections() const
{
    std::vector<Section> sections;
    for (const auto& entry : rawValueTable(ShortcutAction {})) {
        const ShortcutSection place = section(entry.value);
        if (sections.empty() || sections.back().section != place)
            sections.push_back({ place, text(title(place)), {} });
        sections.back().rows.push_back(row(entry.value));
    }
    return sections;
}

ShortcutSettingsPage::Row ShortcutSettingsPage::row(ShortcutAction action) const
{
    Row row { action, text(title(action)), {}, std::nullopt, recording_.action() == action };
    const auto language = sources_.language();
    if (row.isRecording) {
        row.buttonTitle = text("shortcutPressKeys");
        if (const auto& notice = recording_.notice()) {
            row.notice = notice->kind == ShortcutRecording::Notice::Kind::reserved
                ? text("shortcutReserved")
                : localizedString(LocalizedStringResource("shortcutInUse", { text(fullTitle(*notice->action)) }), language);
        }
        return row;
    }
    const auto& shortcuts = sources_.recording.store->shortcuts();
    const auto shortcut = shortcuts.find(action);
    row.buttonTitle = shortcut == shortcuts.end() ? text("shortcutNone")
                                                  : ShortcutKeys::displayText(shortcut->second.keyCode, shortcut->second.modifiers);
    if (action == ShortcutAction::contextMonitor && registrationFailed_)
        row.notice = text("shortcutRegistrationFailed");
    return row;
}

void ShortcutSettingsPage::clickRecorder(ShortcutAction action)
{
    if (recording_.action() == action) {
        recording_.stop();
        return;
    }
    sources_.trackClick(UsageEvent::Control::settingsShortcutRecord);
    recording_.start(action);
}

bool ShortcutSettingsPage::canRestoreDefaults() const
{
    return !ShortcutRules::isDefault(sources_.recording.store->shortcuts());
}

void ShortcutSettingsPage::restoreDefaults()
{
    recording_.stop();
    try {
        ContextSettings::resetShortcuts(*sources_.recording.standard);
    } catch (const std::exception& error) {
        Log("Shortcuts").error(std::string("The default shortcuts could not be restored: ") + error.what());
        return;
    }
    sources_.recording.store->setShortcuts(ContextSettings::shortcuts(*sources_.recording.standard));
}

std::string ShortcutSettingsPage::text(std::string_view key) const
{
    return localizedString(key, sources_.language());
}

bool ShortcutSettingsPage::readRegistrationFailed() const
{
    return sources_.recording.standard->boolean(registrationFailedKey);
}

} // namespace quorvel
