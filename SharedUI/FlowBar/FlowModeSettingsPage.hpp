#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CapturePolicy/WorkSchedule.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class AppCalendar;
class UserDefaults;

// The flow page of the settings window: whether the work schedule drives flow mode (with a
// summary of it and its editor), when flow switches itself off, what brings up the nudge window,
// and whether the screen is recorded outside flow. Every control writes its setting at once;
// the rows are read afresh from the settings each time.
class FlowModeSettingsPage {
public:
    struct Keys {
        static constexpr std::string_view usesWorkSchedule = "workScheduleEnabled";
        static constexpr std::string_view recordsOutsideFlow = "recordsOutsideFlow";
        static constexpr std::string_view flowAutoOffHours = "flowAutoOffHours";
    };

    struct Option {
        int value;
        std::string label;
        friend bool operator==(const Option&, const Option&) = default;
    };
    struct Row {
        enum class Kind { toggle, picker, scheduleGroup, scheduleNoDays, scheduleEdit };
        Kind kind;
        std::string key; // the setting of a toggle or picker
        std::string title;
        std::optional<std::string> detail;
        bool isOn = false;
        int selected = 0;
        std::vector<Option> options;
        std::string value; // a schedule group's hours
    };
    struct Section {
        std::optional<std::string> header;
        std::optional<std::string> headerDetail;
        std::vector<Row> rows;
    };

    struct Sources {
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<NotificationCenter> center; // the settings change notification
        std::function<WorkSchedule()> workSchedule; // the stored schedule (the standard one when none)
        std::function<void()> settleFlowOverride; // before the schedule switch changes
        std::function<void()> trackScheduleEdit; // the usage click
        std::function<AppCalendar()> calendar;
        std::function<AppLanguage::Resolved()> language;
        std::function<std::string()> regionalLocale; // regionalLocaleIdentifier of the app language
    };

    explicit FlowModeSettingsPage(Sources sources);

    FlowModeSettingsPage(const FlowModeSettingsPage&) = delete; // its observers hold it by address
    FlowModeSettingsPage& operator=(const FlowModeSettingsPage&) = delete;

    std::vector<Section> sections() const;
    // Told when any setting changed (the rows may read differently).
    ChangeCallbacks& onChange() { return onChange_; }

    void setToggle(std::string_view key, bool on);
    void choose(std::string_view key, int value);
    // The summary's edit button: reports the click and opens the editor.
    void editSchedule();
    bool isEditingSchedule() const { return isEditingSchedule_; }
    void endEditingSchedule();
    // What the editor starts from: the stored schedule with its breaks in order.
    WorkSchedule scheduleForEditor() const;

private:
    std::vector<Row> scheduleRows() const;
    Row toggle(std::string_view key, bool fallback, std::string_view title, std::optional<std::string_view> detail = {}) const;
    std::string text(std::string_view key) const;

    Sources sources_;
    bool isEditingSchedule_ = false;
    ChangeCallbacks onChange_;
    NotificationObserver observer_;
};

} // namespace quorvel
