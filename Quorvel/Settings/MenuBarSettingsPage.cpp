#include "Quorvel/Settings/MenuBarSettingsPage.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

std::string_view MenuBarSettingsPage::key(Flag flag)
{
    switch (flag) {
    case Flag::visible:
        return "menuBarVisible";
    case Flag::showsMark:
        return "menuBarShowsMark";
    case Flag::showsCount:
        return "menuBarShowsCount";
    case Flag::highlightsOverBudget:
        return "menuBarHighlightsOverBudget";
    case Flag::showsUnproductiveDot:
        return "menuBarShowsUnproductiveDot";
    case Flag::dimsOutsideFlow:
        return "menuBarDimsOutsideFlow";
    case Flag::showsProductiveTime:
        return "menuBarShowsProductiveTime";
    case Flag::showsProductiveRatio:
        return "menuBarShowsProductiveRatio";
    }
    return {};
}

MenuBarSettingsPage::MenuBarSettingsPage(
    std::shared_ptr<UserDefaults> standard, std::function<AppLanguage::Resolved()> language)
    : standard_(std::move(standard))
    , language_(std::move(language))
{
}

bool MenuBarSettingsPage::isOn(Flag flag) const
{
    const auto stored = standard_->object(key(flag));
    const auto* on = stored ? stored->getIf<bool>() : nullptr;
    return on ? *on : true;
}

bool MenuBarSettingsPage::isEnabled(Flag flag) const
{
    switch (flag) {
    case Flag::showsMark:
        return isOn(Flag::visible) && !(isOn(Flag::showsMark) && !isOn(Flag::showsCount));
    case Flag::showsCount:
        return !(isOn(Flag::showsCount) && !isOn(Flag::showsMark));
    case Flag::highlightsOverBudget:
        return isOn(Flag::showsCount);
    case Flag::showsUnproductiveDot:
    case Flag::dimsOutsideFlow:
        return isOn(Flag::visible);
    case Flag::visible:
    case Flag::showsProductiveTime:
    case Flag::showsProductiveRatio:
        return true;
    }
    return true;
}

void MenuBarSettingsPage::set(Flag flag, bool on)
{
    if (isEnabled(flag))
        standard_->set(key(flag), on);
}

MenuBarSettingsPage::Toggle MenuBarSettingsPage::toggle(
    Flag flag, std::string_view title, std::optional<std::string_view> detail) const
{
    const auto language = language_();
    Toggle toggle { flag, localizedString(title, language), std::nullopt, isOn(flag), isEnabled(flag) };
    if (detail)
        toggle.detail = localizedString(*detail, language);
    return toggle;
}

std::vector<MenuBarSettingsPage::Section> MenuBarSettingsPage::sections() const
{
    const auto language = language_();
    return {
        { { toggle(Flag::visible, "menuBarSettingsVisible") },
            localizedString("menuBarSettingsFlowBarNote", language) },
        { { toggle(Flag::showsMark, "menuBarSettingsShowsMark"),
              toggle(Flag::showsCount, "menuBarSettingsShowsCount") },
            std::nullopt },
        { { toggle(Flag::showsProductiveTime, "menuBarSettingsShowsProductiveTime"),
              toggle(Flag::showsProductiveRatio, "menuBarSettingsShowsProductiveRatio") },
            localizedString("menuBarSettingsFlowOnlyNote", language) },
        { { toggle(Flag::highlightsOverBudget, "menuBarSettingsHighlightOverBudget"),
              toggle(Flag::showsUnproductiveDot, "menuBarSettingsUnproductiveDot"),
              toggle(
                  Flag::dimsOutsideFlow, "menuBarSettingsDimOutsideFlowTitle", "menuBarSettingsDimOutsideFlowDetail") },
            std::nullopt },
    };
}

} // namespace quorvel
