#include "Quorvel/Account/AccountDeleteModel.hpp"

#include "Quorvel/Account/AccountStore.hpp"

namespace quorvel {

AccountDeleteModel::Operations AccountDeleteModel::Operations::of(std::shared_ptr<AccountStore> store)
{
    return {
        [store](CancellationToken cancel) { return store->loginMethods(std::move(cancel)); },
        [store](std::string password, CancellationToken cancel) {
            return store->deleteAccount(std::move(password), std::move(cancel));
        },
        [store](CancellationToken cancel) { return store->deleteAccountWithGoogle(std::move(cancel)); },
        [store](CancellationToken cancel) { return store->deleteAccountWithApple(std::move(cancel)); },
    };
}

std::shared_ptr<AccountDeleteModel> AccountDeleteModel::make(
    Operations operations, std::function<void()> dismiss, Executor executor)
{
    return std::shared_ptr<AccountDeleteModel>(
        new AccountDeleteModel(std::move(operations), std::move(dismiss), std::move(executor)));
}

AccountDeleteModel::AccountDeleteModel(Operations operations, std::function<void()> dismiss, Executor executor)
    : operations_(std::move(operations))
    , dismiss_(std::move(dismiss))
    , executor_(std::move(executor))
{
}

AccountDeleteModel::Confirmation AccountDeleteModel::confirmationFor(const std::set<LoginMethod>& methods)
{
    if (methods.contains(LoginMethod::password) || methods.empty())
        return Confirmation::password;
    return methods.contains(LoginMethod::google) ? Confirmation::google : Confirmation::apple;
}

std::optional<AccountFailure> AccountDeleteModel::shownFailure() const
{
    if (confirmation_ == Confirmation::failed)
        return loadFailure_;
    return status_.kind == Status::Kind::failed ? status_.failure : std::nullopt;
}

bool AccountDeleteModel::canConfirm() const
{
    if (isSending())
        return false;
    switch (confirmation_) {
    case Confirmation::google:
    case Confirmation::apple:
        return true;
    case Confirmation::password:
        return !password_.empty(); // spaces count: nothing is trimmed
    case Confirmation::loading:
    case Confirmation::failed:
        return false;
    }
    return false;
}

std::string_view AccountDeleteModel::confirmTitle() const
{
    switch (confirmation_) {
    case Confirmation::apple:
        return "accountDeleteWithApple";
    case Confirmation::google:
        return "accountDeleteWithGoogle";
    default:
        return "accountDeleteConfirm";
    }
}

void AccountDeleteModel::setPassword(std::string text)
{
    if (text == password_)
        return;
    password_ = std::move(text);
    if (status_.kind == Status::Kind::failed)
        status_ = Status::idle();
    changed();
}

void AccountDeleteModel::appear()
{
    if (confirmation_ != Confirmation::loading || loading_)
        return;
    loading_ = Task<void>::spawn(executor_, [self = shared_from_this()](CancellationToken cancel) {
        return self->loadConfirmation(std::move(cancel));
    });
}

boost::asio::awaitable<void> AccountDeleteModel::loadConfirmation(CancellationToken cancel)
{
    std::set<LoginMethod> methods;
    std::optional<AccountFailure> failure;
    try {
        auto loading = operations_.loadLoginMethods(cancel);
        methods = co_await std::move(loading);
    } catch (const Cancelled&) {
        co_return; // the sheet is going away
    } catch (const AccountFailure& refused) {
        failure = refused;
    } catch (const std::exception&) {
        failure = AccountFailure(AccountFailure::Code::server);
    }
    if (cancel.isCancelled())
        co_return;
    if (failure && failure->code() == AccountFailure::Code::unauthorized) {
        dismiss_(); // the store has ended the session already
        co_return;
    }
    confirmation_ = failure ? Confirmation::failed : confirmationFor(methods);
    loadFailure_ = failure;
    if (confirmation_ == Confirmation::password)
        wantsPasswordFocus_ = true;
    changed();
}

void AccountDeleteModel::confirm()
{
    if (!canConfirm())
        return;
    setStatus(Status::sending());
    request_ = Task<void>::spawn(executor_,
        [self = shared_from_this(), confirmation = confirmation_, password = password_](CancellationToken cancel) {
            return self->runDeletion(confirmation, password, std::move(cancel));
        });
}

boost::asio::awaitable<void> AccountDeleteModel::runDeletion(
    Confirmation confirmation, std::string password, CancellationToken cancel)
{
    std::optional<AccountFailure> failure;
    try {
        if (confirmation == Confirmation::apple) {
            auto deleting = operations_.deleteWithApple(cancel);
            co_await std::move(deleting);
        } else if (confirmation == Confirmation::google) {
            auto deleting = operations_.deleteWithGoogle(cancel);
            co_await std::move(deleting);
        } else {
            auto deleting = operations_.deleteWithPassword(std::move(password), cancel);
            co_await std::move(deleting);
        }
    } catch (const Cancelled&) {
        setStatus(Status::idle());
        co_return;
    } catch (const AccountFailure& refused) {
        failure = refused;
    } catch (const std::exception&) {
        failure = AccountFailure(AccountFailure::Code::server);
    }
    if (!failure || failure->code() == AccountFailure::Code::unauthorized) {
        dismiss_();
        co_return;
    }
    setStatus(Status::failed(*failure));
}

void AccountDeleteModel::disappear()
{
    if (loading_)
        loading_->cancel();
    if (request_)
        request_->cancel();
}

bool AccountDeleteModel::takePasswordFocus()
{
    return std::exchange(wantsPasswordFocus_, false);
}

void AccountDeleteModel::setStatus(Status status)
{
    const bool wasSending = isSending();
    status_ = std::move(status);
    if (wasSending && !isSending() && confirmation_ == Confirmation::password)
        wantsPasswordFocus_ = true;
    changed();
}

void AccountDeleteModel::changed()
{
    listeners_.notify(*this);
}

} // namespace quorvel
