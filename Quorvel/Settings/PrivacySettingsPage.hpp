#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Permissions/SystemPermission.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"

namespace quorvel {

class BlocklistModel;

// The privacy page of the settings window: whether screen recording, accessibility and the
// calendars are granted, with the way to grant each, and the apps and web domains that are never
// recorded. The lists live in the blocklist model; every write is followed at once by its reload.
// Main thread only.
class PrivacySettingsPage {
public:
    // What the calendar row's button does: ask for the first time, or ask again after a refusal.
    enum class CalendarButton { none, request, askAgain };

    struct PermissionRow {
        SystemPermission permission;
        std::string title;
        std::string detail;
        std::string status; // granted or not
        bool isGranted = false;
        std::optional<std::string> button; // only while not granted
    };

    struct CalendarRow {
        std::string title;
        std::string detail;
        std::string status;
        CalendarButton button = CalendarButton::none;
        std::optional<std::string> buttonTitle;
    };

    struct Sources {
        SystemPermissions::Sources permissions;
        std::shared_ptr<BlocklistModel> blocklist;
        std::shared_ptr<CalendarEvents> calendar;
        std::function<void(SystemPermission)> openPermissionGuide;
        std::function<void(UsageEvent::Control)> trackClick;
        std::function<std::optional<std::string>(const std::string& appID)> appName; // none when not installed
        std::function<AppLanguage::Resolved()> language;
    };

    explicit PrivacySettingsPage(Sources sources);

    // The page came on screen: both lists are read again, then the permissions.
    void pageShown();
    // Screen recording is granted when the helper says so or the app's own check passes;
    // accessibility only when the helper says so. Both read as not granted until the first call.
    void refreshPermissions();
    bool isGranted(SystemPermission permission) const;
    std::vector<PermissionRow> permissionRows() const;
    // Counts the click, then opens the guide to granting the permission.
    void openPermissionSettings(SystemPermission permission);

    CalendarRow calendarRow() const;
    // Counts the click, then asks for calendar access (again, after a refusal) over the window
    // `from`.
    void calendarButtonClicked(CalendarEvents::Window from);

    const std::vector<std::string>& apps() const;
    const std::vector<std::string>& domains() const;
    // The installed app's name, else the id itself.
    std::string appName(const std::string& appID) const;

    // Appends the chosen app ids in their order, skipping any equal, ignoring case, to one listed
    // or chosen before; the list is written even when nothing was new.
    void addApps(const std::vector<std::string>& chosen);
    // Removes every entry equal to the id.
    void removeApp(const std::string& appID);

    const std::string& domainInput() const { return domainInput_; }
    void setDomainInput(std::string text) { domainInput_ = std::move(text); }
    // The normalised domain of the input when it is not listed yet; none otherwise.
    std::optional<std::string> domainToAdd() const;
    // Appends domainToAdd() and empties the input; nothing without one.
    void addDomain();
    // Removes every entry equal to the domain.
    void removeDomain(const std::string& domain);

    BlocklistModel& blocklist() const { return *sources_.blocklist; }
    AppLanguage::Resolved language() const { return sources_.language(); }
    std::string text(std::string_view key) const;

private:
    Sources sources_;
    bool screenRecordingGranted_ = false;
    bool accessibilityGranted_ = false;
    std::string domainInput_;
};

} // namespace quorvel
