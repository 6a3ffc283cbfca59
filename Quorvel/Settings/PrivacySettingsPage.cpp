#include "Quorvel/Settings/PrivacySettingsPage.hpp"

#include <algorithm>

#include "CapturePolicy/DomainRules.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "SharedUI/Menus/BlocklistModel.hpp"

namespace quorvel {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::vector<std::string> without(const std::vector<std::string>& list, const std::string& removed)
{
    std::vector<std::string> result;
    std::ranges::copy_if(list, std::back_inserter(result), [&](const std::string& entry) { return entry != removed; });
    return result;
}

} // namespace

PrivacySettingsPage::PrivacySettingsPage(Sources sources)
    : sources_(std::move(sources))
{
}

void PrivacySettingsPage::pageShown()
{
    sources_.blocklist->reload();
    refreshPermissions();
}

void PrivacySettingsPage::refreshPermissions()
{
    screenRecordingGranted_ = SystemPermissions::isGranted(SystemPermission::screenRecording, sources_.permissions);
    accessibilityGranted_ = SystemPermissions::isGranted(SystemPermission::accessibility, sources_.permissions);
}

bool PrivacySettingsPage::isGranted(SystemPermission permission) const
{
    return permission == SystemPermission::screenRecording ? screenRecordingGranted_ : accessibilityGranted_;
}

std::vector<PrivacySettingsPage::PermissionRow> PrivacySettingsPage::permissionRows() const
{
    const auto row = [this](SystemPermission permission, std::string_view detail) {
        const bool granted = isGranted(permission);
        PermissionRow result { permission, SystemPermissions::title(permission, language()), text(detail),
            text(granted ? "permissionGranted" : "permissionNotGranted"), granted, std::nullopt };
        if (!granted)
            result.button = text("openSystemSettings");
        return result;
    };
    return {
        row(SystemPermission::screenRecording, "privacySettingsScreenRecordingDetail"),
        row(SystemPermission::accessibility, "privacySettingsAccessibilityDetail"),
    };
}

void PrivacySettingsPage::openPermissionSettings(SystemPermission permission)
{
    sources_.trackClick(UsageEvent::Control::settingsPermissionOpenSystemSettings);
    sources_.openPermissionGuide(permission);
}

PrivacySettingsPage::CalendarRow PrivacySettingsPage::calendarRow() const
{
    CalendarRow row { text("privacySettingsCalendar"), text("privacySettingsCalendarDetail"),
        text("permissionNotGranted") };
    switch (sources_.calendar->status()) {
    case CalendarEvents::Status::granted:
        row.status = text("permissionGranted");
        break;
    case CalendarEvents::Status::notDetermined:
        row.button = CalendarButton::request;
        row.buttonTitle = text("privacySettingsCalendarRequest");
        break;
    case CalendarEvents::Status::denied:
        row.button = CalendarButton::askAgain;
        row.buttonTitle = text("openSystemSettings");
        break;
    }
    return row;
}

void PrivacySettingsPage::calendarButtonClicked(CalendarEvents::Window from)
{
    switch (calendarRow().button) {
    case CalendarButton::request:
        sources_.trackClick(UsageEvent::Control::settingsCalendarRequest);
        sources_.calendar->requestAccess(from);
        break;
    case CalendarButton::askAgain:
        sources_.trackClick(UsageEvent::Control::settingsCalendarOpenSystemSettings);
        sources_.calendar->askAgain(from);
        break;
    case CalendarButton::none:
        break;
    }
}

const std::vector<std::string>& PrivacySettingsPage::apps() const
{
    return sources_.blocklist->apps();
}

const std::vector<std::string>& PrivacySettingsPage::domains() const
{
    return sources_.blocklist->domains();
}

std::string PrivacySettingsPage::appName(const std::string& appID) const
{
    return sources_.appName(appID).value_or(appID);
}

void PrivacySettingsPage::addApps(const std::vector<std::string>& chosen)
{
    auto list = apps();
    for (const auto& appID : chosen) {
        if (appID.empty()
            || std::ranges::any_of(list, [&](const std::string& listed) { return equalIgnoringCase(listed, appID); }))
            continue;
        list.push_back(appID);
    }
    try {
        sources_.blocklist->storeApps(list);
    } catch (const SettingsError&) {
        // The page shows no error: the list stays as stored.
    }
}

void PrivacySettingsPage::removeApp(const std::string& appID)
{
    try {
        sources_.blocklist->storeApps(without(apps(), appID));
    } catch (const SettingsError&) {
        // The page shows no error: the entry stays listed.
    }
}

std::optional<std::string> PrivacySettingsPage::domainToAdd() const
{
    auto domain = DomainRules::normalizedDomain(domainInput_);
    if (!domain || std::ranges::find(domains(), *domain) != domains().end())
        return std::nullopt;
    return domain;
}

void PrivacySettingsPage::addDomain()
{
    const auto domain = domainToAdd();
    if (!domain)
        return;
    auto list = domains();
    list.push_back(*domain);
    try {
        sources_.blocklist->storeDomains(list);
        domainInput_.clear();
    } catch (const SettingsError&) {
        // The page shows no error: the input stays for another try.
    }
}

void PrivacySettingsPage::removeDomain(const std::string& domain)
{
    try {
        sources_.blocklist->storeDomains(without(domains(), domain));
    } catch (const SettingsError&) {
        // The page shows no error: the entry stays listed.
    }
}

std::string PrivacySettingsPage::text(std::string_view key) const
{
    return localizedString(key, sources_.language());
}

} // namespace quorvel
