#include "SharedUI/FlowBar/FlowBarDisplay.hpp"

#include "CapturePolicy/CaptureSettings.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

FlowBarDisplayValues FlowBarDisplayValues::from(const MenuBarAppearance::Options& options)
{
    return { options.showsMark, options.showsCount, options.showsProductiveTime, options.showsProductiveRatio,
        options.highlightsOverBudget };
}

std::string_view FlowBarDisplay::settingsKey(Item item)
{
    switch (item) {
    case Item::count:
        return "menuBarShowsCount";
    case Item::time:
        return "menuBarShowsProductiveTime";
    case Item::ratio:
        return "menuBarShowsProductiveRatio";
    }
    return {};
}

std::string FlowBarDisplay::title(Item item, AppLanguage::Resolved language)
{
    switch (item) {
    case Item::count:
        return localizedString("menuBarSettingsShowsCount", language);
    case Item::time:
        return localizedString("menuBarSettingsShowsProductiveTime", language);
    case Item::ratio:
        return localizedString("menuBarSettingsShowsProductiveRatio", language);
    }
    return {};
}

bool FlowBarDisplay::isShown(Item item, const FlowBarDisplayValues& values)
{
    switch (item) {
    case Item::count:
        return values.showsCount;
    case Item::time:
        return values.showsTime;
    case Item::ratio:
        return values.showsRatio;
    }
    return false;
}

bool FlowBarDisplay::canSwitch(Item item, const FlowBarDisplayValues& values)
{
    return !(item == Item::count && !values.showsMark && values.showsCount);
}

FlowBarDisplay::FlowBarDisplay(std::shared_ptr<UserDefaults> standard, std::shared_ptr<NotificationCenter> center,
    std::optional<HelperSide> helperSide)
    : standard_(std::move(standard))
    , center_(std::move(center))
    , helperSide_(std::move(helperSide))
    , values_(FlowBarDisplayValues::from(CaptureSettings::menuBarOptions(*standard_)))
    , observer_(center_->addObserver(UserDefaults::didChangeNotification, MainExecutor::get(), [this](const Notification&) { reload(); }))
{
    if (!helperSide_)
        return;
    // The helper keeps no copy of its own: one would hide the app's value from then on.
    for (const Item item : items)
        standard_->removeObject(settingsKey(item));
    values_ = FlowBarDisplayValues::from(CaptureSettings::menuBarOptions(*standard_));
}

void FlowBarDisplay::reload()
{
    const auto values = FlowBarDisplayValues::from(CaptureSettings::menuBarOptions(*standard_));
    if (values == values_)
        return;
    values_ = values;
    onChange_.notify();
}

void FlowBarDisplay::set(Item item, bool shown)
{
    if (isShown(item, values_) == shown || !canSwitch(item, values_))
        return;
    const std::string_view key = settingsKey(item);
    if (!helperSide_) {
        standard_->set(key, shown);
    } else {
        if (helperSide_->appDomain)
            helperSide_->appDomain->set(key, shown);
        standard_->removeObject(key);
        center_->post(UserDefaults::didChangeNotification);
        if (helperSide_->announce)
            helperSide_->announce();
    }
    reload();
}

} // namespace quorvel
