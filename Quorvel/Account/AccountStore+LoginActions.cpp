#include "Quorvel/Account/AccountStore.hpp"

namespace quorvel {

namespace {

// Awaits call(store), keeping the store alive meanwhile.
template <class Call>
auto onStore(std::shared_ptr<AccountStore> store, Call call) -> decltype(call(*store))
{
    auto operation = call(*store);
    co_return co_await std::move(operation);
}

} // namespace

LoginActions AccountStore::loginActions()
{
    const auto self = shared_from_this();
    LoginActions actions;
    actions.bindClientOperations(client_);
    actions.signIn = [self](std::string email, std::string password, CancellationToken cancel) {
        return onStore(self, [email = std::move(email), password = std::move(password), cancel](AccountStore& store) {
            return store.signIn(email, password, cancel);
        });
    };
    actions.verifyEmail = [self](std::string email, std::string code, CancellationToken cancel) {
        return onStore(self, [email = std::move(email), code = std::move(code), cancel](AccountStore& store) {
            return store.verifyEmail(email, code, cancel);
        });
    };
    actions.continueWithGoogle = [self](CancellationToken cancel) {
        return onStore(self, [cancel](AccountStore& store) { return store.continueWithGoogle(cancel); });
    };
    actions.continueWithApple = [self](CancellationToken cancel) {
        return onStore(self, [cancel](AccountStore& store) { return store.continueWithApple(cancel); });
    };
    actions.createPairing = [self](CancellationToken cancel) {
        return onStore(self, [cancel](AccountStore& store) { return store.createPairing(cancel); });
    };
    actions.pairingStatus = [self](std::string id, CancellationToken cancel) {
        return onStore(self, [id = std::move(id), cancel](AccountStore& store) { return store.pairingStatus(id, cancel); });
    };
    return actions;
}

} // namespace quorvel
