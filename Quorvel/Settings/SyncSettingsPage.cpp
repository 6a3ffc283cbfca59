#include "Quorvel/Settings/SyncSettingsPage.hpp"

#include <algorithm>

#include "AccountCore/AccountFailure.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Task.hpp"

namespace quorvel {

SyncSettingsPage::SyncSettingsPage(Sources sources)
    : sources_(std::move(sources))
{
    storeListener_ = sources_.store->onChange().add([this](AccountStore::Field field) {
        if (field == AccountStore::Field::isSyncOn && isShown_)
            refreshWhenOn();
        onChange_.notify();
    });
}

SyncSettingsPage::~SyncSettingsPage()
{
    sources_.store->onChange().remove(storeListener_);
}

void SyncSettingsPage::setSync(bool on)
{
    failure_.reset();
    if (!sources_.store->client())
        failure_ = AccountFailure(AccountFailure::Code::notConfigured).message(language());
    else
        sources_.store->setSyncOn(on);
    onChange_.notify();
}

std::optional<std::string> SyncSettingsPage::phoneStatus() const
{
    const auto connected = sources_.store->isIphoneConnected();
    if (!connected)
        return std::nullopt;
    return text(*connected ? "syncSettingsIphoneConnected" : "syncSettingsIphoneNotConnected");
}

void SyncSettingsPage::appear()
{
    isShown_ = true;
    refreshWhenOn();
}

void SyncSettingsPage::disappear()
{
    isShown_ = false;
}

void SyncSettingsPage::showQR()
{
    sources_.trackClick(UsageEvent::Control::settingsIphoneConnect);
    isShowingQR_ = true;
    onChange_.notify();
}

void SyncSettingsPage::sheetClosed()
{
    isShowingQR_ = false;
    onChange_.notify();
    refreshConnection();
}

bool SyncSettingsPage::isChecking() const
{
    return std::any_of(checks_.begin(), checks_.end(), [](const Task<void>& check) { return !check.isDone(); });
}

std::string SyncSettingsPage::text(std::string_view key) const
{
    return localizedString(key, language());
}

void SyncSettingsPage::refreshConnection()
{
    // The store drops an answer that a newer check or another account has overtaken.
    std::erase_if(checks_, [](const Task<void>& check) { return check.isDone(); });
    checks_.push_back(Task<void>::spawn(
        sources_.executor, [store = sources_.store](CancellationToken) { return store->refreshIphoneConnection(); }));
}

void SyncSettingsPage::refreshWhenOn()
{
    if (sources_.store->isSyncOn())
        refreshConnection();
}

} // namespace quorvel
