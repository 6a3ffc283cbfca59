#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AccountCore/AccountFailure.hpp"
#include "AccountCore/LoginFlow.hpp"
#include "AccountCore/LoginMethod.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Task.hpp"
#include "Quorvel/ModelListeners.hpp"

namespace quorvel {

class AccountStore;

// The account deletion sheet's state and rules: it asks which login methods the account has,
// chooses how the deletion is confirmed (the password, else a new Google, else a new Apple
// authorization), runs the deletion and closes the sheet when it is done or the session is gone.
// The widget draws it and forwards input. Confined to the main executor.
class AccountDeleteModel : public std::enable_shared_from_this<AccountDeleteModel> {
public:
    enum class Confirmation { failed, loading, password, google, apple };
    // Only idle, sending and failed are used.
    using Status = LoginFlow::FormStatus;

    struct Operations {
        std::function<boost::asio::awaitable<std::set<LoginMethod>>(CancellationToken)> loadLoginMethods;
        std::function<boost::asio::awaitable<void>(std::string password, CancellationToken)> deleteWithPassword;
        std::function<boost::asio::awaitable<void>(CancellationToken)> deleteWithGoogle;
        std::function<boost::asio::awaitable<void>(CancellationToken)> deleteWithApple;

        // The store's loginMethods, deleteAccount, deleteAccountWithGoogle and ...WithApple.
        static Operations of(std::shared_ptr<AccountStore> store);
    };

    // A new sheet at `loading`; `dismiss` closes it.
    static std::shared_ptr<AccountDeleteModel> make(Operations operations, std::function<void()> dismiss, Executor executor);

    AccountDeleteModel(const AccountDeleteModel&) = delete;
    AccountDeleteModel& operator=(const AccountDeleteModel&) = delete;

    // How an account with these login methods confirms its deletion.
    static Confirmation confirmationFor(const std::set<LoginMethod>& methods);

    Confirmation confirmation() const { return confirmation_; }
    // The failure of a `failed` confirmation.
    const std::optional<AccountFailure>& loadFailure() const { return loadFailure_; }
    const std::string& password() const { return password_; }
    const Status& status() const { return status_; }
    bool isSending() const { return status_.kind == Status::Kind::sending; }
    // The failure shown under the confirmation: the load's, else the last deletion's.
    std::optional<AccountFailure> shownFailure() const;

    bool canConfirm() const;
    // The key of the confirm button's title.
    std::string_view confirmTitle() const;

    // The password field's edits: a different text clears a shown failure; the same text changes nothing.
    void setPassword(std::string text);
    // Once the sheet shows: loads the login methods, while still loading.
    void appear();
    // The confirm button.
    void confirm();
    // The sheet goes away, however it closed: running work is cancelled.
    void disappear();
    // Whether the password field should take the focus now; asking clears the wish.
    bool takePasswordFocus();

    // Told after every change.
    ModelListeners<const AccountDeleteModel&>& onChange() { return listeners_; }

private:
    AccountDeleteModel(Operations operations, std::function<void()> dismiss, Executor executor);
    boost::asio::awaitable<void> loadConfirmation(CancellationToken cancel);
    boost::asio::awaitable<void> runDeletion(Confirmation confirmation, std::string password, CancellationToken cancel);
    void setStatus(Status status);
    void changed();

    Operations operations_;
    std::function<void()> dismiss_;
    Executor executor_;
    Confirmation confirmation_ = Confirmation::loading;
    std::optional<AccountFailure> loadFailure_;
    std::string password_;
    Status status_;
    bool wantsPasswordFocus_ = false;
    std::optional<Task<void>> loading_;
    std::optional<Task<void>> request_;
    ModelListeners<const AccountDeleteModel&> listeners_;
};

} // namespace quorvel
