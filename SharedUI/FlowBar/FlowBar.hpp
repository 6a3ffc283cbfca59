#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/FlowBar/FlowBarContent.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"

namespace quorvel {

class AppCalendar;
class Clock;
class FlowModeState;
class TodayTotals;
class UserDefaults;

// The main window's flow bar: the flow button, the count of open productive contexts against the
// budget, and today's time and share (flow on) or the status line (flow off). It follows the flow
// state, today's totals and the display settings, rebuilds its content every minute, and keeps
// today's totals fresh only while it shows them.
class FlowBar {
public:
    struct Sources {
        FlowModeState* flow = nullptr;
        TodayTotals* totals = nullptr;
        FlowBarDisplay* display = nullptr;
        std::shared_ptr<UserDefaults> standard; // the productive budget
        std::shared_ptr<Clock> clock;
        std::function<AppCalendar()> calendar;
        std::function<AppLanguage::Resolved()> language;
        // Adds the user's shortcut for flow mode to the button's label; the label alone until the
        // settings provide one.
        std::function<std::string(std::string label)> withShortcut;
    };

    struct MenuEntry {
        FlowBarDisplay::Item item;
        std::string title;
        bool isChecked;
        bool isEnabled;
    };

    explicit FlowBar(Sources sources);
    ~FlowBar();
    FlowBar(const FlowBar&) = delete;
    FlowBar& operator=(const FlowBar&) = delete;

    const FlowBarContent& content() const { return content_; }
    FlowBarContent::Layout layout(const TextMeasure& measure) const;
    AppLanguage::Resolved language() const { return sources_.language(); }
    ChangeCallbacks& onChange() { return onChange_; }

    // The main window hands in the number of open productive contexts as its tracker changes.
    void setOpenProductiveCount(int count);
    // Rebuilds the content for the current minute.
    void update();
    // The bar entered or left its window.
    void setVisible(bool visible);

    std::string tooltip() const;
    void toggle();
    // The context menu of display items, and choosing one of them.
    std::vector<MenuEntry> menu() const;
    void choose(FlowBarDisplay::Item item);
    // The display menu of any flow bar showing these values; choosing an entry flips its item.
    static std::vector<MenuEntry> menu(const FlowBarDisplayValues& values, AppLanguage::Resolved language);
    static void choose(FlowBarDisplay& display, FlowBarDisplay::Item item, const FlowBarDisplayValues& values);
    // A right press, or a left press with Control held, opens the menu anywhere on the bar.
    static bool opensMenu(bool rightButton, bool controlHeld) { return rightButton || controlHeld; }
    // Whether a left press at `point` hits the flow button.
    bool hitsButton(Point point, const TextMeasure& measure) const;

private:
    void updateTotalsClient();

    Sources sources_;
    FlowBarContent content_;
    int openProductiveCount_ = 0;
    bool isVisible_ = false;
    bool isTotalsClient_ = false;
    ChangeCallbacks onChange_;
    std::vector<std::function<void()>> unsubscribe_;
};

} // namespace quorvel
