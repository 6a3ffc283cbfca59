#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

class NotificationCenter;
class UserDefaults;

// The context page of the settings window: the productive budget, after how many idle minutes
// an open context closes, the gap between sessions, and which parts the helper's context monitor
// shows. Every value is written to the app's standard settings at once and read back from them
// at each call. A change of the auto-close minutes is announced with "ContextAutoCloseDidChange";
// nothing else is. Main thread only.
class ContextSettingsPage {
public:
    enum class Picker { productiveBudget, autoClose, sessionGap };
    enum class Switch { monitorShowsOpenContexts, monitorShowsHourly, monitorShowsDayShare };

    struct Option {
        int value;
        std::string title;
    };

    struct PickerRow {
        Picker picker;
        std::string title;
        std::string detail;
        std::vector<Option> options;
        // The stored value; none when it is not one of the options. The default while absent.
        std::optional<int> selected;
    };

    struct SwitchRow {
        Switch which;
        std::string title;
        bool isOn = true;
    };

    struct Sources {
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<NotificationCenter> center; // the program's, for the auto-close announcement
        std::function<AppLanguage::Resolved()> language;
    };

    explicit ContextSettingsPage(Sources sources);

    std::optional<int> selected(Picker picker) const;
    // Stores the choice; choosing the value already shown changes nothing.
    void choose(Picker picker, int value);
    std::span<const int> choices(Picker picker) const;

    bool isOn(Switch which) const;
    void set(Switch which, bool on);

    // Budget, auto-close, session gap.
    std::vector<PickerRow> pickers() const;
    // Open contexts, hourly, day share.
    std::vector<SwitchRow> switches() const;
    std::string text(std::string_view key) const;

private:
    // What the picker's setting holds now: the stored whole number, else its default.
    int current(Picker picker) const;

    Sources sources_;
};

} // namespace quorvel
