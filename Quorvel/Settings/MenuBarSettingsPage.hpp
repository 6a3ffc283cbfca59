#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

class UserDefaults;

// The menu-bar page of the settings window: eight switches of what the helper's menu-bar item
// (and, for five of them, the flow bars) shows. Each is on while its setting is absent or not a
// Bool. The page keeps at least one of the mark and the count on: a switch that may not change
// now is disabled and keeps its stored value. Every value is read afresh at each call, so a
// figure switched from a flow bar shows at the next drawing. Main thread only.
class MenuBarSettingsPage {
public:
    enum class Flag {
        visible,
        showsMark,
        showsCount,
        highlightsOverBudget,
        showsUnproductiveDot,
        dimsOutsideFlow,
        showsProductiveTime,
        showsProductiveRatio,
    };

    struct Toggle {
        Flag flag;
        std::string title;
        std::optional<std::string> detail;
        bool isOn = true;
        bool isEnabled = true;
    };

    struct Section {
        std::vector<Toggle> toggles;
        std::optional<std::string> footer;
    };

    static std::string_view key(Flag flag);

    MenuBarSettingsPage(std::shared_ptr<UserDefaults> standard, std::function<AppLanguage::Resolved()> language);

    bool isOn(Flag flag) const;
    bool isEnabled(Flag flag) const;
    // Stores the value; refused while the switch is disabled.
    void set(Flag flag, bool on);

    // Visibility, mark and count, productive time and ratio, signals.
    std::vector<Section> sections() const;

private:
    Toggle toggle(Flag flag, std::string_view title, std::optional<std::string_view> detail = std::nullopt) const;

    std::shared_ptr<UserDefaults> standard_;
    std::function<AppLanguage::Resolved()> language_;
};

} // namespace quorvel
