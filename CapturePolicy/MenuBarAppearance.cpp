#include "CapturePolicy/MenuBarAppearance.hpp"

#include "CapturePolicy/PolicyStrings.hpp"

namespace quorvel {
namespace {

constexpr std::string_view separator = " \u00B7 ";

std::string joined(const std::vector<std::string>& parts, std::string_view between)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += between;
        text += part;
    }
    return text;
}

} // namespace

MenuBarAppearance MenuBarAppearance::make(const Inputs& inputs, AppLanguage::Resolved language)
{
    using Phase = FlowState::Phase;
    const Options& options = inputs.options;
    MenuBarAppearance appearance;
    appearance.showsMark = options.showsMark || !options.showsCount;

    if (inputs.stop && inputs.stop->kind == RecordingStop::Kind::paused) {
        appearance.trailing = { Trailing::Kind::pause };
        appearance.isDimmed = true;
        appearance.accessibilityLabel = localizedString("menuBarPaused", language);
        return appearance;
    }
    if (!inputs.stop && (inputs.recordingProblem || inputs.hasModelProblem)) {
        appearance.trailing = { Trailing::Kind::warning };
        appearance.accessibilityLabel
            = localizedString(inputs.recordingProblem ? titleKey(*inputs.recordingProblem) : "menuBarModelProblem", language);
        return appearance;
    }

    const bool dimmed = inputs.phase != Phase::on && options.dimsOutsideFlow;
    const bool overBudget
        = !dimmed && options.showsCount && options.highlightsOverBudget && inputs.productiveCount > inputs.budget;
    const bool unproductiveMark = !dimmed && options.showsUnproductiveDot && inputs.currentIsUnproductive;
    if (options.showsCount)
        appearance.trailing = { Trailing::Kind::count, inputs.productiveCount, overBudget };
    if (unproductiveMark)
        appearance.dot = options.showsCount ? Dot::count : Dot::mark;
    appearance.isDimmed = dimmed;

    // Today's figures only while flow is on and recording runs.
    const bool figuresShown = inputs.phase == Phase::on && !inputs.stop && inputs.today;
    const bool timeShown = figuresShown && options.showsProductiveTime;
    const bool ratioShown = figuresShown && options.showsProductiveRatio;
    if (timeShown)
        appearance.texts.push_back(inputs.today->hoursMinutes);
    if (ratioShown)
        appearance.texts.push_back(inputs.today->ratio);

    std::vector<std::string> label;
    if (options.showsCount)
        label.push_back(localizedString(localized::menuBarProductiveCount(inputs.productiveCount), language));
    if (overBudget)
        label.push_back(localizedString("menuBarOverBudget", language));
    if (unproductiveMark)
        label.push_back(localizedString("menuBarUnproductive", language));
    if (timeShown)
        label.push_back(localizedString(localized::menuBarProductiveToday(inputs.today->productiveTime), language));
    if (ratioShown)
        label.push_back(localizedString(localized::menuBarProductiveRatio(inputs.today->ratio), language));
    if (dimmed && inputs.phase == Phase::off)
        label.push_back(localizedString("menuBarFlowOff", language));
    if (dimmed && inputs.phase == Phase::onBreak)
        label.push_back(localizedString("menuBarBreak", language));
    appearance.accessibilityLabel = joined(label, ", ");
    return appearance;
}

std::string MenuBarAppearance::text() const
{
    if (texts.empty())
        return {};
    const std::string figures = joined(texts, separator);
    return trailing.kind == Trailing::Kind::count ? std::string(separator) + figures : figures;
}

} // namespace quorvel
