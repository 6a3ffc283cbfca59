#include "Quorvel/Settings/RecordingSettingsPage.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Settings/StoredChoice.hpp"

namespace quorvel {

RecordingSettingsPage::RecordingSettingsPage(Sources sources)
    : sources_(std::move(sources))
    , lastSeenEnabled_(isEnabled())
{
}

bool RecordingSettingsPage::isEnabled() const
{
    return sources_.standard->boolean(Keys::recordingEnabled);
}

void RecordingSettingsPage::setEnabled(bool on)
{
    sources_.standard->set(Keys::recordingEnabled, on);
}

int RecordingSettingsPage::shownInterval() const
{
    return storedChoice(*sources_.standard, Keys::captureInterval, intervalChoices, defaultInterval);
}

void RecordingSettingsPage::chooseInterval(int seconds)
{
    sources_.standard->set(Keys::captureInterval, seconds);
}

std::vector<RecordingSettingsPage::Option> RecordingSettingsPage::intervalOptions() const
{
    const auto shownIn = language();
    std::vector<Option> options;
    for (const int seconds : intervalChoices)
        options.push_back({ seconds, intervalTitle(seconds, shownIn) });
    return options;
}

std::string RecordingSettingsPage::intervalTitle(int seconds, AppLanguage::Resolved language)
{
    if (seconds > 59)
        return localizedString(LocalizedStringResource("durationMinutes", { std::int64_t { seconds / 60 } }), language);
    return localizedString(LocalizedStringResource("durationSeconds", { std::int64_t { seconds } }), language);
}

bool RecordingSettingsPage::confirmsQuit() const
{
    return !(sources_.shared && sources_.shared->boolean(Keys::skipsQuitConfirmation));
}

void RecordingSettingsPage::setConfirmsQuit(bool on)
{
    if (sources_.shared)
        sources_.shared->set(Keys::skipsQuitConfirmation, !on);
}

void RecordingSettingsPage::pageShown()
{
    lastSeenEnabled_ = isEnabled();
}

void RecordingSettingsPage::settingsChanged()
{
    const bool enabled = isEnabled();
    const bool turnedOn = enabled && !lastSeenEnabled_;
    lastSeenEnabled_ = enabled;
    if (turnedOn)
        recordingDidTurnOn();
}

void RecordingSettingsPage::recordingDidTurnOn()
{
    sources_.seedBlockedApps();
    // Screen capture needs no grant of its own on an X11 display; elsewhere the helper finds
    // out and reports it once asked.
    sources_.requestPermissions();
    sources_.autoRegisterLoginItem();
}

std::string RecordingSettingsPage::text(std::string_view key) const
{
    return localizedString(key, language());
}

} // namespace quorvel
