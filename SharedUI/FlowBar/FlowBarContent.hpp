#pragma once

#include <optional>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Day/FlowBarTotals.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/Theme/ColorTable.hpp"
#include "SharedUI/FlowBar/FlowBarCount.hpp"
#include "SharedUI/FlowBar/FlowBarDisplay.hpp"
#include "SharedUI/Theme/TextStyle.hpp"

namespace quorvel {

// What the main window's flow bar shows at one minute, and where: the flow button, the count
// badge, and either today's time and share (flow on) or the status line (flow off).
struct FlowBarContent {
    bool isOn = false; // on or on a break
    std::string statusTitle;
    int count = 0; // open productive contexts
    int budget = 3;
    std::optional<FlowBarTotals> totals;
    FlowBarDisplayValues display;

    static constexpr double height = 56;
    static constexpr double buttonSide = 44;
    static constexpr double symbolSize = 18;

    struct Slot {
        Rect frame; // the text is drawn right-aligned in it
        std::optional<std::string> text; // none: blank, but as wide as the placeholder
        TextStyle style;
        ColorToken ink;
    };
    struct Layout {
        Size size;
        Rect button;
        std::optional<Rect> count;
        std::optional<Slot> productiveTime;
        std::optional<Slot> totalTime;
        std::optional<Slot> ratio;
        std::optional<Slot> status;
    };

    Layout layout(const TextMeasure& measure, AppLanguage::Resolved language) const;

    // "stop.fill" while on, "play.fill" while off.
    std::string symbol() const;
    // "flowModeTurnOff" / "flowModeTurnOn": the button's label and, with the shortcut the
    // settings add, its tooltip.
    std::string buttonLabel(AppLanguage::Resolved language) const;
    FlowBarCount countBadge() const;
    // Whether today's totals must be kept fresh for this bar.
    bool needsTotals() const { return isOn && (display.showsTime || display.showsRatio); }

    // The widest texts the slots keep room for: 9 h 59 min and "99%".
    static std::string timePlaceholder(AppLanguage::Resolved language);
    static std::string ratioPlaceholder();
};

} // namespace quorvel
