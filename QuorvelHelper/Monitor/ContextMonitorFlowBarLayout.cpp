#include "QuorvelHelper/Monitor/ContextMonitorFlowBarLayout.hpp"

#include <algorithm>

namespace quorvel {

namespace {

    constexpr double leading = 4;
    constexpr double countGap = 2;
    constexpr double badgePadding = 8;
    constexpr double gapBeforeTexts = 10;
    constexpr double timesSpacing = 8;
    constexpr double trailing = 12;
    constexpr double lineHeight = 16;

} // namespace

FlowBarCount ContextMonitorFlowBarLayout::countBadge(const FlowBarContent& content)
{
    FlowBarCount badge = content.countBadge();
    badge.size = FlowBarCount::Size::compact;
    return badge;
}

FlowBarContent::Layout ContextMonitorFlowBarLayout::layout(
    const FlowBarContent& content, const TextMeasure& measure, AppLanguage::Resolved language)
{
    const auto& display = content.display;
    const auto centredY = [](double itemHeight) { return (height - itemHeight) / 2; };
    const auto slot = [&](double x, double width, std::optional<std::string> text, TextStyle style, ColorToken ink) {
        return FlowBarContent::Slot { { x, centredY(lineHeight), width, lineHeight }, std::move(text), style, ink };
    };

    FlowBarContent::Layout layout;
    double x = leading;
    layout.button = { x, centredY(buttonSide), buttonSide, buttonSide };
    x += buttonSide;

    if (display.showsCount) {
        const FlowBarCount badge = countBadge(content);
        x += countGap;
        const double width
            = std::max(badge.minimumWidth(), measure(std::to_string(content.count), TextStyle::bodySemibold) + badgePadding);
        layout.count = Rect { x, centredY(badge.height()), width, badge.height() };
        x += width;
    }

    if (!content.isOn) {
        x += gapBeforeTexts;
        const double width = measure(content.statusTitle, TextStyle::body);
        layout.status = slot(x, width, content.statusTitle, TextStyle::body, ColorToken::secondaryLabel);
        x += width;
    } else if (display.showsTime || display.showsRatio) {
        x += gapBeforeTexts;
        // A slot without a figure yet keeps the room of its widest figure, so the bar does not jump.
        if (display.showsTime) {
            std::optional<std::string> time;
            if (content.totals)
                time = content.totals->productiveTimeText(language);
            const double width = measure(time.value_or(FlowBarContent::timePlaceholder(language)), TextStyle::bodySemibold);
            layout.productiveTime = slot(x, width, time, TextStyle::bodySemibold, ColorToken::label);
            x += width;
        }
        if (display.showsRatio) {
            if (display.showsTime)
                x += timesSpacing;
            std::optional<std::string> ratio;
            if (content.totals)
                ratio = content.totals->ratioText();
            const double width = measure(ratio.value_or(FlowBarContent::ratioPlaceholder()), TextStyle::body);
            layout.ratio = slot(
                x, width, ratio, TextStyle::body, display.showsTime ? ColorToken::secondaryLabel : ColorToken::label);
            x += width;
        }
    }

    const bool onlyTheButton = content.isOn && !display.showsCount && !display.showsTime && !display.showsRatio;
    x += onlyTheButton ? leading : trailing;
    layout.size = { x, height };
    return layout;
}

} // namespace quorvel
