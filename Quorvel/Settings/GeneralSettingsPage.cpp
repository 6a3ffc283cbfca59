#include "Quorvel/Settings/GeneralSettingsPage.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "ContextStorage/AppLanguageObservation.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Quorvel/Settings/StoredChoice.hpp"
#include "SharedUI/FlowBar/ScheduleTexts.hpp"

namespace quorvel {

GeneralSettingsPage::GeneralSettingsPage(Sources sources)
    : sources_(std::move(sources))
{
}

Theme GeneralSettingsPage::theme() const
{
    return Themes::current(*sources_.standard);
}

void GeneralSettingsPage::selectTheme(Theme theme)
{
    sources_.trackClick(UsageEvent::Control::settingsTheme);
    if (theme != this->theme())
        sources_.standard->set(Themes::settingsKey, std::string(rawValue(theme)));
}

AppLanguage GeneralSettingsPage::language() const
{
    return appLanguage(*sources_.standard);
}

void GeneralSettingsPage::chooseLanguage(AppLanguage language)
{
    auto& standard = *sources_.standard;
    standard.set(AppLanguage::defaultsKey, std::string(language.rawValue()));
    if (language == AppLanguage::system)
        standard.removeObject(Keys::systemLanguages);
    else
        standard.set(Keys::systemLanguages, std::vector<std::string> { std::string(language.rawValue()) });
}

std::vector<GeneralSettingsPage::Option<AppLanguage>> GeneralSettingsPage::languageOptions() const
{
    const auto preferred = sources_.preferredLanguages();
    const auto shownIn = shownLanguage();
    std::vector<Option<AppLanguage>> options;
    for (const auto language : AppLanguage::allCases())
        options.push_back({ language, language.pickerTitle(shownIn, preferred) });
    return options;
}

int GeneralSettingsPage::returnToTodayMinutes() const
{
    return storedChoice(*sources_.standard, Keys::returnToTodayMinutes, returnToTodayChoices, defaultReturnToToday);
}

void GeneralSettingsPage::chooseReturnToToday(int minutes)
{
    sources_.standard->set(Keys::returnToTodayMinutes, minutes);
}

std::vector<GeneralSettingsPage::Option<int>> GeneralSettingsPage::returnToTodayOptions() const
{
    const auto language = shownLanguage();
    std::vector<Option<int>> options;
    for (const int minutes : returnToTodayChoices)
        options.push_back({ minutes,
            minutes == 0 ? localizedString("settingsNever", language) : ScheduleTexts::minutesDurationText(minutes, language) });
    return options;
}

bool GeneralSettingsPage::sendsUsage() const
{
    return isOn(Keys::sendsUsage);
}

bool GeneralSettingsPage::sendsErrorReports() const
{
    return isOn(Keys::sendsErrorReports);
}

void GeneralSettingsPage::setSendsUsage(bool on)
{
    setReporting(Keys::sendsUsage, Keys::usageOffCount, on);
}

void GeneralSettingsPage::setSendsErrorReports(bool on)
{
    setReporting(Keys::sendsErrorReports, Keys::errorReportsOffCount, on);
}

AppLanguage::Resolved GeneralSettingsPage::shownLanguage() const
{
    return language().resolved(sources_.preferredLanguages());
}

std::string GeneralSettingsPage::text(std::string_view key) const
{
    return localizedString(key, shownLanguage());
}

bool GeneralSettingsPage::isOn(std::string_view key) const
{
    const auto stored = sources_.standard->object(key);
    const auto* on = stored ? stored->getIf<bool>() : nullptr;
    return on ? *on : true;
}

void GeneralSettingsPage::setReporting(std::string_view key, std::string_view offCountKey, bool on)
{
    if (on == isOn(key))
        return;
    auto& standard = *sources_.standard;
    standard.set(key, on);
    if (!on)
        standard.set(offCountKey, standard.integer(offCountKey) + 1);
}

} // namespace quorvel
