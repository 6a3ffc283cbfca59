#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AccountCore/LoginActions.hpp"
#include "Foundation/OneShot.hpp"

namespace quorvel::test {

// Login actions that record each call ("signIn kim@example.com secret") and end as the test
// scripted them, in call order; an operation with nothing scripted waits until the test settles
// it (or its token fires).
class FakeLoginActions {
public:
    struct Outcome {
        std::optional<AccountFailure::Code> failure;
        bool cancelled = false;
        bool foreignError = false;
    };
    static Outcome success() { return {}; }
    static Outcome failing(AccountFailure::Code code) { return { code }; }

    std::vector<std::string> calls;
    std::deque<Outcome> script;
    std::deque<PairingCode> pairingCodes;
    std::deque<PairingStatus> statuses;

    LoginActions actions()
    {
        LoginActions actions;
        actions.signIn = [this](std::string email, std::string password, CancellationToken token) {
            return perform("signIn " + email + " " + password, token);
        };
        actions.signUp = [this](std::string email, std::string password, CancellationToken token) {
            return perform("signUp " + email + " " + password, token);
        };
        actions.verifyEmail = [this](std::string email, std::string code, CancellationToken token) {
            return perform("verifyEmail " + email + " " + code, token);
        };
        actions.resendVerification = [this](std::string email, CancellationToken token) {
            return perform("resendVerification " + email, token);
        };
        actions.requestPasswordReset = [this](std::string email, CancellationToken token) {
            return perform("requestPasswordReset " + email, token);
        };
        actions.checkResetCode = [this](std::string email, std::string code, CancellationToken token) {
            return perform("checkResetCode " + email + " " + code, token);
        };
        actions.resetPassword = [this](std::string email, std::string code, std::string password, CancellationToken token) {
            return perform("resetPassword " + email + " " + code + " " + password, token);
        };
        actions.continueWithGoogle = [this](CancellationToken token) { return perform("google", token); };
        actions.continueWithApple = [this](CancellationToken token) { return perform("apple", token); };
        actions.createPairing = [this](CancellationToken token) -> boost::asio::awaitable<PairingCode> {
            co_await perform("createPairing", token);
            PairingCode code = pairingCodes.front();
            pairingCodes.pop_front();
            co_return code;
        };
        actions.pairingStatus = [this](std::string id, CancellationToken token) -> boost::asio::awaitable<PairingStatus> {
            co_await perform("pairingStatus " + id, token);
            const PairingStatus status = statuses.front();
            statuses.pop_front();
            co_return status;
        };
        return actions;
    }

    // Ends the oldest waiting operation.
    void settle(Outcome outcome)
    {
        ASSERT_FALSE(waiting.empty()) << "no operation is waiting";
        const auto shot = waiting.front();
        waiting.pop_front();
        if (outcome.failure)
            shot.fail(std::make_exception_ptr(AccountFailure(*outcome.failure)));
        else
            shot.resume();
    }

    // Lets every waiting operation end (with OneShotDropped).
    void dropWaiting() { waiting.clear(); }

private:
    boost::asio::awaitable<void> perform(std::string call, CancellationToken token)
    {
        calls.push_back(std::move(call));
        if (script.empty()) {
            co_await awaitOneShot<void>([this](OneShot<void> shot) { waiting.push_back(shot); }, token);
            co_return;
        }
        const Outcome outcome = script.front();
        script.pop_front();
        if (outcome.cancelled)
            throw Cancelled();
        if (outcome.foreignError)
            throw std::runtime_error("not an account failure");
        if (outcome.failure)
            throw AccountFailure(*outcome.failure);
    }

    std::deque<OneShot<void>> waiting;
};

} // namespace quorvel::test
