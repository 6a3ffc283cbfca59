#include "AccountCore/LoginFlow.hpp"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "AccountCore/AccountClient.hpp"
#include "ContextCore/Sync/SyncCipher.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeAccountServer.hpp"
#include "tests/support/FakePhone.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using boost::asio::awaitable;
using Code = AccountFailure::Code;
using CodePurpose = LoginFlow::CodePurpose;
using CodeStatus = LoginFlow::CodeStatus;
using Field = LoginFlow::Field;
using QRStatus = LoginFlow::QRStatus;
using Step = LoginFlow::Step;

// The sign-in flow against the fake account server, with an account store that keeps the
// session and the sync key in memory.
class LoginFlowServerTest : public testing::Test {
protected:
    static constexpr const char* email = "kim@example.com";

    ~LoginFlowServerTest() override
    {
        if (flow)
            flow->cancelRequest();
        if (pairing)
            pairing->cancel();
        test::runReady(context);
    }

    LoginActions actions()
    {
        LoginActions actions;
        actions.bindClientOperations(client);
        actions.signIn = [this](std::string email, std::string password, CancellationToken cancel) {
            return keepSession(client->signIn(std::move(email), std::move(password), cancel));
        };
        actions.verifyEmail = [this](std::string email, std::string code, CancellationToken cancel) {
            return keepSession(client->verifyEmail(std::move(email), std::move(code), cancel));
        };
        actions.createPairing = [this](CancellationToken cancel) {
            return PairingCode::create(*client, syncKey, session.value().token, cancel);
        };
        actions.pairingStatus = [this](std::string id, CancellationToken cancel) {
            return client->pairingStatus(std::move(id), session.value().token, cancel);
        };
        return actions;
    }

    awaitable<void> keepSession(awaitable<AccountSession> signingIn) { session = co_await std::move(signingIn); }

    void start(Step step)
    {
        flow = LoginFlow::make(
            LoginFlow::Start::on(step), actions(),
            [clock = clock](double seconds, CancellationToken token) { return clock->sleep(seconds, token); },
            context.get_executor());
    }

    bool runUntil(const std::function<bool()>& condition) { return test::runUntil(context, condition); }

    void typeCode(const std::string& code)
    {
        flow->setCode(code);
        flow->codeChanged([this] { ++closed; });
    }

    void signUp()
    {
        start(Step::signUp());
        flow->setEmail(email);
        flow->setPassword("password1");
        flow->setConfirm("password1");
        flow->submitSignUp(Field::confirm);
        ASSERT_TRUE(runUntil([&] { return flow->step() == Step::code(CodePurpose::signUp); }));
    }

    test::TemporaryDirectory folder;
    test::FakeAccountServer server { folder.path() };
    std::shared_ptr<const AccountClient> client = std::make_shared<AccountClient>(*Url::parse(server.baseURL()),
        std::make_shared<CurlHttpClient>(CurlHttpClient::Options { server.certificateAuthorities(), {} }));
    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::optional<AccountSession> session;
    Bytes syncKey = SyncCipher::generateKey();
    std::shared_ptr<LoginFlow> flow;
    std::optional<Task<void>> pairing;
    int closed = 0;
};

TEST_F(LoginFlowServerTest, SignUpWithAWrongCodeThenTheRightOne)
{
    signUp();
    const auto code = server.lastCode(email);
    ASSERT_TRUE(code);
    typeCode(*code == "000000" ? "111111" : "000000");
    ASSERT_TRUE(runUntil([&] { return flow->codeStatus().kind == CodeStatus::Kind::failed; }));
    EXPECT_EQ(flow->codeStatus(), CodeStatus::failed(AccountFailure(Code::wrongCode)));
    typeCode(*code);
    ASSERT_TRUE(runUntil([&] { return closed == 1; }));
    EXPECT_EQ(session.value().email, email);
    EXPECT_TRUE(server.isValidToken(session->token));
}

TEST_F(LoginFlowServerTest, ExpiredCodeBlocksUntilANewOneIsSent)
{
    signUp();
    server.script("POST", "v1/auth/email-otp/verify-email", { .status = 400, .body = R"({"code":"OTP_EXPIRED"})" });
    typeCode(server.lastCode(email).value());
    ASSERT_TRUE(runUntil([&] { return flow->codeStatus().kind == CodeStatus::Kind::blocked; }));
    EXPECT_TRUE(flow->canResendCode());
    flow->resendCode();
    ASSERT_TRUE(runUntil([&] { return flow->codeStatus() == CodeStatus::entering(); }));
    typeCode(server.lastCode(email).value());
    ASSERT_TRUE(runUntil([&] { return closed == 1; }));
}

TEST_F(LoginFlowServerTest, ResetSetsTheNewPasswordAndSignsIn)
{
    server.addAccount(email, "oldpassword");
    start(Step::resetEmail());
    flow->setEmail(email);
    flow->submitResetEmail(Field::email);
    ASSERT_TRUE(runUntil([&] { return flow->step() == Step::code(CodePurpose::reset); }));
    typeCode(server.lastCode(email).value());
    ASSERT_TRUE(runUntil([&] { return flow->step() == Step::newPassword(); }));
    flow->setPassword("newpassword");
    flow->setConfirm("newpassword");
    flow->submitNewPassword(Field::confirm, [this] { ++closed; });
    ASSERT_TRUE(runUntil([&] { return closed == 1; }));
    EXPECT_TRUE(server.isValidToken(session.value().token));
    EXPECT_EQ(server.requests().back().target, "/v1/auth/sign-in/email");
}

TEST_F(LoginFlowServerTest, PhoneRedeemsTheShownCodeAndGetsTheSyncKey)
{
    server.addAccount(email, "password1");
    session = AccountSession { server.issueToken(email), email };
    start(Step::qr());
    pairing = Task<void>::spawn(context.get_executor(),
        [flow = flow](CancellationToken token) { return flow->runPairing([] {}, token); });
    ASSERT_TRUE(runUntil([&] { return flow->qrStatus().kind == QRStatus::Kind::waiting; }));

    const PairingCode shown = flow->qrStatus().pairing.value();
    const auto phone = test::FakePhone::paired(server, shown.qrString);
    EXPECT_EQ(phone.cipher().keyID(), SyncCipher(syncKey).keyID());
    EXPECT_EQ(phone.cipher(), SyncCipher(syncKey));

    clock->advance(LoginFlow::pairingPollSeconds);
    ASSERT_TRUE(runUntil([&] { return pairing->isDone(); }));
    EXPECT_EQ(flow->qrStatus(), QRStatus::connected());
}

} // namespace
} // namespace quorvel
