#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "AccountCore/LoginFlow.hpp"
#include "Quorvel/Account/AccountStore.hpp"
#include "Quorvel/ModelListeners.hpp"

namespace quorvel {

// The account settings page's state and rules: what it shows of the store's account, which
// sheet is open and whether the sign-out confirmation is up. The page has no signed-in state of
// its own; it follows the store. Each presentation of a sheet is a new one (a fresh sign-in flow
// at its step, a deletion sheet that starts loading). Confined to the main executor.
class AccountSettingsModel {
public:
    struct Sheet {
        enum class Kind { login, remove };
        Kind kind = Kind::login;
        std::optional<LoginFlow::Step> step; // the sign-in sheet's first page
        std::uint64_t presentation = 0; // differs for every sheet opened
        bool operator==(const Sheet&) const = default;
    };

    explicit AccountSettingsModel(std::shared_ptr<AccountStore> store);
    ~AccountSettingsModel();
    AccountSettingsModel(const AccountSettingsModel&) = delete;
    AccountSettingsModel& operator=(const AccountSettingsModel&) = delete;

    // Nothing of the page shows or takes input until the store has loaded.
    bool isVisible() const { return store_->isLoaded(); }
    bool isSignedIn() const { return store_->account().has_value(); }
    std::optional<std::string> email() const;
    // The sign-in and sign-up buttons show while signed out; the sign-out and delete rows while signed in.
    bool showsSignInButtons() const { return !isSignedIn(); }
    bool showsAccountRows() const { return isSignedIn(); }

    const std::optional<Sheet>& sheet() const { return sheet_; }
    bool isConfirmingSignOut() const { return isConfirmingSignOut_; }

    void signIn() { open(Sheet::Kind::login, LoginFlow::Step::signIn()); }
    void signUp() { open(Sheet::Kind::login, LoginFlow::Step::signUp()); }
    void deleteAccount() { open(Sheet::Kind::remove, std::nullopt); }
    // The open sheet closed, however it closed.
    void sheetClosed();
    // The sign-out row only asks; the confirmation's buttons answer.
    void requestSignOut();
    void confirmSignOut();
    void cancelSignOut();

    // Told after every change of the page or of the store.
    ModelListeners<const AccountSettingsModel&>& onChange() { return listeners_; }

private:
    void open(Sheet::Kind kind, std::optional<LoginFlow::Step> step);
    void changed();

    std::shared_ptr<AccountStore> store_;
    AccountStore::Listeners::Id storeListener_;
    std::optional<Sheet> sheet_;
    std::uint64_t presentations_ = 0;
    bool isConfirmingSignOut_ = false;
    ModelListeners<const AccountSettingsModel&> listeners_;
};

} // namespace quorvel
