#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "CapturePolicy/MenuBarAppearance.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class UserDefaults;

// Which pieces the flow bars show: five of the menu-bar display flags.
struct FlowBarDisplayValues {
    bool showsMark = true;
    bool showsCount = true;
    bool showsTime = true;
    bool showsRatio = true;
    bool highlightsOverBudget = true;

    static FlowBarDisplayValues from(const MenuBarAppearance::Options& options);
    friend bool operator==(const FlowBarDisplayValues&, const FlowBarDisplayValues&) = default;
};

// The display settings of every flow bar, shared by the main app and the helper, with the rule
// for switching one figure from a bar's context menu. It reloads on every settings change.
class FlowBarDisplay {
public:
    // The figures a bar's context menu switches, in menu order.
    enum class Item { count, time, ratio };
    static constexpr std::array<Item, 3> items { Item::count, Item::time, Item::ratio };

    static std::string_view settingsKey(Item item);
    static std::string title(Item item, AppLanguage::Resolved language);
    static bool isShown(Item item, const FlowBarDisplayValues& values);
    // The count cannot be hidden while the mark is hidden.
    static bool canSwitch(Item item, const FlowBarDisplayValues& values);

    // How a switch reaches the other program. The main app writes its own settings and the
    // relay's settings sync does the rest; the helper writes into the main app's domain (none when
    // it cannot be opened), drops its own copy of the key and announces the change itself. The
    // helper's own copies of the three keys are dropped when its display is made, too.
    struct HelperSide {
        std::shared_ptr<UserDefaults> appDomain;
        std::function<void()> announce; // sends displaySettingsChanged over the relay
    };

    // `center` carries the settings change notification of `standard`.
    FlowBarDisplay(std::shared_ptr<UserDefaults> standard, std::shared_ptr<NotificationCenter> center,
        std::optional<HelperSide> helperSide = std::nullopt);

    FlowBarDisplay(const FlowBarDisplay&) = delete; // its observers hold it by address
    FlowBarDisplay& operator=(const FlowBarDisplay&) = delete;

    const FlowBarDisplayValues& values() const { return values_; }
    ChangeCallbacks& onChange() { return onChange_; }

    // Reads the flags again; listeners hear of it only when a value changed.
    void reload();
    // Shows or hides one figure. Nothing is written when it already is so or may not change.
    void set(Item item, bool shown);

private:
    std::shared_ptr<UserDefaults> standard_;
    std::shared_ptr<NotificationCenter> center_;
    std::optional<HelperSide> helperSide_;
    FlowBarDisplayValues values_;
    ChangeCallbacks onChange_;
    NotificationObserver observer_;
};

} // namespace quorvel
