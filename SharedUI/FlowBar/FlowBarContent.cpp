#include "SharedUI/FlowBar/FlowBarContent.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

namespace {

constexpr double leading = 6;
constexpr double countGap = 4;
constexpr double badgePadding = 12;
constexpr double timesGapAfterCount = 16;
constexpr double statusGapAfterCount = 14;
constexpr double gapAfterButton = 10;
constexpr double timesSpacing = 10;
constexpr double lineSpacing = 1;

double lineHeight(TextStyle style)
{
    return style == TextStyle::title3Semibold ? 18 : 16;
}

FlowBarContent::Slot slot(double x, double y, double width, std::optional<std::string> text, TextStyle style, ColorToken ink)
{
    return { { x, y, width, lineHeight(style) }, std::move(text), style, ink };
}

} // namespace

std::string FlowBarContent::timePlaceholder(AppLanguage::Resolved language)
{
    return FlowBarTotals::durationText(35940, language);
}

std::string FlowBarContent::ratioPlaceholder()
{
    return FlowBarTotals(99, 100).ratioText();
}

std::string FlowBarContent::symbol() const
{
    return isOn ? "stop.fill" : "play.fill";
}

std::string FlowBarContent::buttonLabel(AppLanguage::Resolved language) const
{
    return localizedString(isOn ? "flowModeTurnOff" : "flowModeTurnOn", language);
}

FlowBarCount FlowBarContent::countBadge() const
{
    return { count, isOn && display.highlightsOverBudget && count > budget, !isOn, FlowBarCount::Size::regular };
}

FlowBarContent::Layout FlowBarContent::layout(const TextMeasure& measure, AppLanguage::Resolved language) const
{
    Layout layout;
    const auto centredY = [](double itemHeight) { return (height - itemHeight) / 2; };
    double x = leading;
    layout.button = { x, centredY(buttonSide), buttonSide, buttonSide };
    x += buttonSide;

    if (display.showsCount) {
        const FlowBarCount badge = countBadge();
        x += countGap;
        const double width = std::max(badge.minimumWidth(), measure(std::to_string(count), TextStyle::title3Semibold) + badgePadding);
        layout.count = Rect { x, centredY(badge.height()), width, badge.height() };
        x += width;
    }

    const auto slotWidth = [&](const std::optional<std::string>& text, const std::string& placeholder, TextStyle style) {
        return measure(text ? *text : placeholder, style);
    };
    if (isOn && (display.showsTime || display.showsRatio)) {
        x += display.showsCount ? timesGapAfterCount : gapAfterButton;
        if (display.showsTime) {
            const std::string placeholder = timePlaceholder(language);
            std::optional<std::string> productive;
            std::optional<std::string> total;
            if (totals) {
                productive = totals->productiveTimeText(language);
                total = totals->totalTimeText(language);
            }
            const double width = std::max(slotWidth(productive, placeholder, TextStyle::title3Semibold),
                slotWidth(total, placeholder, TextStyle::body));
            const double columnHeight = lineHeight(TextStyle::title3Semibold) + lineSpacing + lineHeight(TextStyle::body);
            const double top = centredY(columnHeight);
            layout.productiveTime = slot(x, top, width, productive, TextStyle::title3Semibold, ColorToken::label);
            layout.totalTime = slot(x, top + lineHeight(TextStyle::title3Semibold) + lineSpacing, width, total, TextStyle::body,
                ColorToken::secondaryLabel);
            x += width;
        }
        if (display.showsRatio) {
            if (display.showsTime)
                x += timesSpacing;
            const TextStyle style = display.showsTime ? TextStyle::body : TextStyle::title3Semibold;
            const ColorToken ink = display.showsTime ? ColorToken::secondaryLabel : ColorToken::label;
            std::optional<std::string> ratio;
            if (totals)
                ratio = totals->ratioText();
            const double width = slotWidth(ratio, ratioPlaceholder(), style);
            layout.ratio = slot(x, centredY(lineHeight(style)), width, ratio, style, ink);
            x += width;
        }
    } else if (!isOn) {
        x += display.showsCount ? statusGapAfterCount : gapAfterButton;
        const double width = measure(statusTitle, TextStyle::title3Semibold);
        layout.status = slot(x, centredY(lineHeight(TextStyle::title3Semibold)), width, statusTitle, TextStyle::title3Semibold,
            ColorToken::secondaryLabel);
        x += width;
    }

    const bool onlyTheButton = isOn && !display.showsCount && !display.showsTime && !display.showsRatio;
    x += onlyTheButton ? leading : 22;
    layout.size = { x, height };
    return layout;
}

} // namespace quorvel
