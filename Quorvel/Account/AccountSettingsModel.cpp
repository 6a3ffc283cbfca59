#include "Quorvel/Account/AccountSettingsModel.hpp"

namespace quorvel {

AccountSettingsModel::AccountSettingsModel(std::shared_ptr<AccountStore> store)
    : store_(std::move(store))
    , storeListener_(store_->onChange().add([this](AccountStore::Field) { changed(); }))
{
}

AccountSettingsModel::~AccountSettingsModel()
{
    store_->onChange().remove(storeListener_);
}

std::optional<std::string> AccountSettingsModel::email() const
{
    const auto& account = store_->account();
    return account ? std::optional(account->session.email) : std::nullopt;
}

void AccountSettingsModel::open(Sheet::Kind kind, std::optional<LoginFlow::Step> step)
{
    sheet_ = Sheet { kind, step, ++presentations_ };
    changed();
}

void AccountSettingsModel::sheetClosed()
{
    if (!sheet_)
        return;
    sheet_.reset();
    changed();
}

void AccountSettingsModel::requestSignOut()
{
    isConfirmingSignOut_ = true;
    changed();
}

void AccountSettingsModel::confirmSignOut()
{
    isConfirmingSignOut_ = false;
    store_->signOut();
    changed();
}

void AccountSettingsModel::cancelSignOut()
{
    isConfirmingSignOut_ = false;
    changed();
}

void AccountSettingsModel::changed()
{
    listeners_.notify(*this);
}

} // namespace quorvel
