#include "SharedUI/Menus/BlocklistModel.hpp"

#include "CapturePolicy/CaptureSettings.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Settings/SettingsValue.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

namespace {

std::vector<std::string> stored(const UserDefaults& defaults, std::string_view key)
{
    return defaults.stringArray(key).value_or(std::vector<std::string> {});
}

SettingsValue listValue(const std::vector<std::string>& list)
{
    SettingsValue::Array array;
    for (const auto& entry : list)
        array.emplace_back(entry);
    return SettingsValue(std::move(array));
}

} // namespace

BlocklistModel::BlocklistModel(
    std::shared_ptr<UserDefaults> standard, std::shared_ptr<NotificationCenter> center, Executor executor)
    : standard_(std::move(standard))
    , apps_(stored(*standard_, CaptureSettings::blockedAppBundleIDsKey))
    , domains_(stored(*standard_, CaptureSettings::blockedDomainsKey))
    , observer_(center->addObserver(UserDefaults::didChangeNotification, executor, [this](const Notification&) { reload(); }))
{
}

const std::shared_ptr<BlocklistModel>& BlocklistModel::shared()
{
    static const auto model
        = std::make_shared<BlocklistModel>(UserDefaults::standard(), NotificationCenter::shared(), MainExecutor::get());
    return model;
}

void BlocklistModel::reload()
{
    auto apps = stored(*standard_, CaptureSettings::blockedAppBundleIDsKey);
    auto domains = stored(*standard_, CaptureSettings::blockedDomainsKey);
    if (apps == apps_ && domains == domains_)
        return;
    apps_ = std::move(apps);
    domains_ = std::move(domains);
    listeners_.notify();
}

void BlocklistModel::storeApps(const std::vector<std::string>& apps)
{
    standard_->set(CaptureSettings::blockedAppBundleIDsKey, listValue(apps));
    reload();
}

void BlocklistModel::storeDomains(const std::vector<std::string>& domains)
{
    standard_->set(CaptureSettings::blockedDomainsKey, listValue(domains));
    reload();
}

} // namespace quorvel
