#include <gtest/gtest.h>

#include "AccountCore/AccountFailure.hpp"
#include "Foundation/Bytes.hpp"

namespace quorvel {
namespace {

using Code = AccountFailure::Code;

TEST(AccountFailureTest, StatusAndErrorCodeChooseTheCase)
{
    struct Case {
        long status;
        std::string body;
        Code expected;
    };
    const Case cases[] = {
        { 429, R"({"code":"INVALID_EMAIL"})", Code::rateLimited },
        { 400, R"({"code":"INVALID_EMAIL"})", Code::invalidEmail },
        { 400, R"({"code":"invalid_email"})", Code::server },
        { 500, R"({"code":"OTP_EXPIRED"})", Code::expiredCode },
        { 401, R"({"code":"INVALID_OTP"})", Code::wrongCode },
        { 400, R"({"code":"TOO_MANY_ATTEMPTS"})", Code::tooManyAttempts },
        { 401, R"({"code":"INVALID_EMAIL_OR_PASSWORD"})", Code::wrongCredentials },
        { 422, R"({"code":"USER_ALREADY_EXISTS"})", Code::emailTaken },
        { 422, R"({"code":"USER_ALREADY_EXISTS_USE_ANOTHER_EMAIL"})", Code::emailTaken },
        { 403, R"({"code":"EMAIL_NOT_VERIFIED"})", Code::emailNotVerified },
        { 400, R"({"code":"PASSWORD_TOO_SHORT"})", Code::passwordTooShort },
        { 400, R"({"code":"INVALID_PASSWORD"})", Code::wrongPassword },
        { 400, R"({"code":"CREDENTIAL_ACCOUNT_NOT_FOUND"})", Code::wrongPassword },
        { 401, R"({"code":"INVALID_TOKEN"})", Code::googleFailed },
        { 400, R"({"code":"GOOGLE_EMAIL_IN_USE"})", Code::googleEmailInUse },
        { 400, R"({"code":"GOOGLE_ACCOUNT_MISMATCH"})", Code::googleAccountMismatch },
        { 400, R"({"code":"APPLE_EMAIL_IN_USE"})", Code::appleEmailInUse },
        { 400, R"({"code":"APPLE_ACCOUNT_MISMATCH"})", Code::appleAccountMismatch },
        { 403, R"({"code":null})", Code::server },
        { 403, R"({})", Code::server },
        { 403, R"({"code":7})", Code::server },
        { 403, R"(["INVALID_EMAIL"])", Code::server },
        { 403, "<html>Forbidden</html>", Code::server },
        { 502, "", Code::server },
    };
    for (const auto& [status, body, expected] : cases)
        EXPECT_EQ(AccountFailure::fromResponse(status, byteView(body)).code(), expected) << status << " " << body;
}

TEST(AccountFailureTest, MessagesAndBlockedCodes)
{
    const AccountFailure server(Code::server);
    for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        EXPECT_EQ(AccountFailure(Code::emailNotVerified).message(language), server.message(language));
        EXPECT_EQ(AccountFailure(Code::unauthorized).message(language), server.message(language));
        // Every case has a text of its own in both tables.
        for (int code = 0; code <= static_cast<int>(Code::notConfigured); ++code) {
            const AccountFailure failure(static_cast<Code>(code));
            EXPECT_NE(failure.message(language), failure.messageKey()) << failure.messageKey();
        }
    }
    EXPECT_NE(server.message(AppLanguage::Resolved::english), server.message(AppLanguage::Resolved::korean));

    for (int code = 0; code <= static_cast<int>(Code::notConfigured); ++code) {
        const auto failure = static_cast<Code>(code);
        EXPECT_EQ(AccountFailure(failure).blocksCode(), failure == Code::expiredCode || failure == Code::tooManyAttempts);
    }
}

} // namespace
} // namespace quorvel
