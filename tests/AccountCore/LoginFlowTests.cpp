#include "AccountCore/LoginFlow.hpp"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "AccountCore/LoginCode.hpp"
#include "Foundation/VirtualClock.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeLoginActions.hpp"

namespace quorvel {
namespace {

using boost::asio::awaitable;
using Code = AccountFailure::Code;
using CodePurpose = LoginFlow::CodePurpose;
using CodeStatus = LoginFlow::CodeStatus;
using Field = LoginFlow::Field;
using FormStatus = LoginFlow::FormStatus;
using QRStatus = LoginFlow::QRStatus;
using Step = LoginFlow::Step;

using test::FakeLoginActions;

class LoginFlowTest : public testing::Test {
protected:
    ~LoginFlowTest() override
    {
        if (flow)
            flow->cancelRequest();
        for (auto& task : sheetTasks)
            task.cancel();
        fake.dropWaiting();
        settle();
        clock->advance(3600);
        settle();
    }

    void start(Step step, std::string email = {})
    {
        auto start = LoginFlow::Start::on(step);
        start.email = std::move(email);
        flow = LoginFlow::make(
            std::move(start), fake.actions(),
            [clock = clock](double seconds, CancellationToken token) { return clock->sleep(seconds, token); },
            context.get_executor());
    }

    void settle() { test::runReady(context); }

    // Types into the code field as the sheet's binding does: codeChanged after every change.
    void typeCode(const std::string& text)
    {
        flow->setCode(text);
        for (int change = 0; change < 3; ++change) {
            const std::string before = flow->code();
            flow->codeChanged([this] { ++successes; });
            if (flow->code() == before)
                break;
        }
        settle();
    }

    void signInWith(const std::string& email, const std::string& password)
    {
        flow->setEmail(email);
        flow->setPassword(password);
        flow->submitSignIn(Field::password, [this] { ++successes; });
        settle();
    }

    // Runs a sheet task (the countdown tick, the pairing loop) on the flow's executor.
    Task<void> sheetTask(std::function<awaitable<void>(CancellationToken)> body)
    {
        auto task = Task<void>::spawn(context.get_executor(), std::move(body));
        sheetTasks.push_back(task);
        settle();
        return task;
    }

    // One second of the resend countdown, as the sheet ticks it.
    void tickOnce()
    {
        sheetTask([flow = flow](CancellationToken token) { return flow->tickResendCountdown(token); });
        clock->advance(1);
        settle();
    }

    // Reaches the code step of signing in with the e-mail not yet verified.
    void reachSignInCode()
    {
        start(Step::signIn());
        fake.script.push_back(FakeLoginActions::failing(Code::emailNotVerified));
        signInWith("kim@example.com", "secret99");
        ASSERT_EQ(flow->step(), Step::code(CodePurpose::signIn));
    }

    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeLoginActions fake;
    std::shared_ptr<LoginFlow> flow;
    std::vector<Task<void>> sheetTasks;
    int successes = 0;
};

TEST(LoginCodeTest, KeepsTheFirstSixAsciiDigitsStandingAlone)
{
    const std::pair<const char*, const char*> cases[] = {
        { " 12-3 4567", "123456" },
        { "12 34 56", "123456" },
        { "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96", "" }, // full-width
        { "\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4\xD9\xA5\xD9\xA6", "" }, // Arabic-Indic
        { "abc", "" },
        { "1\xCC\x81" "23", "23" }, // a digit with a combining acute accent
        { "12\r\n34", "1234" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(LoginCode::normalized(input), expected) << input;
}

TEST(PairingCodeTest, EqualOnlyWhenBothTextsAre)
{
    EXPECT_EQ((PairingCode { "p1", "quorvel-pair:1:a" }), (PairingCode { "p1", "quorvel-pair:1:a" }));
    EXPECT_NE((PairingCode { "p1", "quorvel-pair:1:a" }), (PairingCode { "p1", "quorvel-pair:1:b" }));
}

TEST_F(LoginFlowTest, NotifiesAPropertyOnlyWhenItsValueChanges)
{
    start(Step::signIn());
    int emailChanges = 0;
    int statusChanges = 0;
    flow->observe([&](LoginFlow::Property property) {
        emailChanges += property == LoginFlow::Property::email;
        statusChanges += property == LoginFlow::Property::formStatus;
    });
    flow->setEmail("kim@example.com");
    flow->setEmail("kim@example.com");
    flow->switchStep(Step::signIn());
    EXPECT_EQ(emailChanges, 1);
    EXPECT_EQ(statusChanges, 0);
}

TEST_F(LoginFlowTest, SubmittedEmailIsSentAndShownTrimmed)
{
    struct Case {
        Step step;
        std::function<void(LoginFlow&)> submit;
        std::string call;
    };
    const Case cases[] = {
        { Step::signIn(), [](LoginFlow& f) { f.submitSignIn(Field::email, [] {}); },
            "signIn kim@example.com password1" },
        { Step::signUp(), [](LoginFlow& f) { f.submitSignUp(Field::email); }, "signUp kim@example.com password1" },
        { Step::resetEmail(), [](LoginFlow& f) { f.submitResetEmail(Field::email); },
            "requestPasswordReset kim@example.com" },
    };
    for (const auto& c : cases) {
        fake.calls.clear();
        start(c.step);
        flow->setEmail(" kim@example.com\n");
        flow->setPassword("password1");
        flow->setConfirm("password1");
        c.submit(*flow);
        settle();
        EXPECT_EQ(flow->email(), "kim@example.com");
        EXPECT_EQ(fake.calls, std::vector<std::string> { c.call });
        EXPECT_EQ(flow->formStatus(), FormStatus::sending());
        flow->cancelRequest();
        settle();
    }
}

TEST_F(LoginFlowTest, SignUpChecksThePasswordBeforeAnyRequest)
{
    struct Case {
        const char* password;
        const char* confirm;
        std::optional<Code> problem;
    };
    const Case cases[] = {
        { "abcdefg", "abcdefg", Code::passwordTooShort },
        { "abcdefgh", "abcdefgh", std::nullopt },
        { "abcdefg\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
            "abcdefg\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", std::nullopt }, // family emoji: one character
        { "abcdefgh", "abcdefgX", Code::passwordMismatch },
    };
    for (const auto& c : cases) {
        fake.calls.clear();
        start(Step::signUp(), "kim@example.com");
        flow->setPassword(c.password);
        flow->setConfirm(c.confirm);
        flow->submitSignUp(Field::confirm);
        settle();
        if (c.problem) {
            EXPECT_EQ(flow->formStatus(), FormStatus::failed(AccountFailure(*c.problem))) << c.password;
            EXPECT_TRUE(fake.calls.empty()) << c.password;
        } else {
            EXPECT_EQ(fake.calls.size(), 1u) << c.password;
            flow->cancelRequest();
            settle();
        }
    }
}

TEST_F(LoginFlowTest, SignUpAsksForTheCodeWithThePasswordsKept)
{
    start(Step::signUp(), "kim@example.com");
    flow->setPassword("password1");
    flow->setConfirm("password1");
    fake.script.push_back(FakeLoginActions::success());
    flow->submitSignUp(Field::confirm);
    settle();
    EXPECT_EQ(flow->step(), Step::code(CodePurpose::signUp));
    EXPECT_EQ(flow->formStatus(), FormStatus::idle());
    EXPECT_EQ(flow->password(), "password1");
    EXPECT_EQ(flow->focusField(), Field::code);
}

TEST_F(LoginFlowTest, TypingIntoAFormFieldClearsTheFailureButTypingTheCodeDoesNot)
{
    const std::function<void(LoginFlow&)> edits[] = {
        [](LoginFlow& f) { f.setEmail(f.email() + "x"); },
        [](LoginFlow& f) { f.setPassword(f.password() + "x"); },
        [](LoginFlow& f) { f.setConfirm(f.confirm() + "x"); },
    };
    for (const auto& edit : edits) {
        start(Step::signIn());
        fake.script.push_back(FakeLoginActions::failing(Code::server));
        signInWith("kim@example.com", "secret99");
        ASSERT_EQ(flow->formStatus(), FormStatus::failed(AccountFailure(Code::server)));
        flow->setCode("1");
        EXPECT_EQ(flow->formStatus(), FormStatus::failed(AccountFailure(Code::server)));
        edit(*flow);
        EXPECT_EQ(flow->formStatus(), FormStatus::idle());
    }
}

TEST_F(LoginFlowTest, SecondSubmitWhileSendingDoesNothing)
{
    start(Step::signIn());
    signInWith("kim@example.com", "secret99");
    flow->submitSignIn(Field::password, [] {});
    flow->submitResetEmail(Field::email);
    flow->continueWithSocial(SocialProvider::google, std::nullopt, [] {});
    settle();
    EXPECT_EQ(fake.calls.size(), 1u);
    fake.settle(FakeLoginActions::success());
    settle();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(flow->formStatus(), FormStatus::sending()) << "success keeps the form sending until the sheet closes";
}

TEST_F(LoginFlowTest, SignInFailuresChooseFocusAndStep)
{
    start(Step::signIn());
    fake.script.push_back(FakeLoginActions::failing(Code::wrongCredentials));
    signInWith("kim@example.com", "secret99");
    EXPECT_EQ(flow->formStatus(), FormStatus::failed(AccountFailure(Code::wrongCredentials)));
    EXPECT_EQ(flow->refocus(), Field::password);

    reachSignInCode();
    EXPECT_EQ(flow->formStatus(), FormStatus::idle());
    EXPECT_EQ(flow->codeStatus(), CodeStatus::entering());
    EXPECT_EQ(flow->resendRemaining(), 30);
    EXPECT_EQ(flow->code(), "");
    EXPECT_EQ(flow->refocus(), std::nullopt);
}

TEST_F(LoginFlowTest, ResendBecomesPossibleAfterThirtyTicks)
{
    reachSignInCode();
    for (int second = 0; second < 29; ++second)
        tickOnce();
    EXPECT_EQ(flow->resendRemaining(), 1);
    EXPECT_FALSE(flow->canResendCode());
    EXPECT_TRUE(flow->showsResendCountdown());
    tickOnce();
    EXPECT_EQ(flow->resendRemaining(), 0);
    EXPECT_TRUE(flow->canResendCode());
    tickOnce();
    EXPECT_EQ(flow->resendRemaining(), 0);
}

TEST_F(LoginFlowTest, CancelledCountdownTickDoesNotCount)
{
    reachSignInCode();
    auto tick = sheetTask([flow = flow](CancellationToken token) { return flow->tickResendCountdown(token); });
    tick.cancel();
    clock->advance(1);
    settle();
    EXPECT_EQ(flow->resendRemaining(), 30);
}

TEST_F(LoginFlowTest, PastedCodeWithSpacesVerifiesOnce)
{
    reachSignInCode();
    typeCode("12 34 56");
    EXPECT_EQ(flow->code(), "123456");
    EXPECT_EQ(flow->codeStatus(), CodeStatus::verifying());
    EXPECT_EQ(fake.calls.back(), "verifyEmail kim@example.com 123456");
    EXPECT_EQ(fake.calls.size(), 2u);
    EXPECT_FALSE(flow->shouldClose(true)) << "not while verifying";
    fake.settle(FakeLoginActions::success());
    settle();
    EXPECT_EQ(successes, 1);
}

TEST_F(LoginFlowTest, CodeFailuresMarkOrBlockTheCode)
{
    const std::pair<Code, CodeStatus::Kind> cases[] = {
        { Code::wrongCode, CodeStatus::Kind::failed },
        { Code::expiredCode, CodeStatus::Kind::blocked },
        { Code::tooManyAttempts, CodeStatus::Kind::blocked },
        { Code::offline, CodeStatus::Kind::failed },
    };
    for (const auto& [failure, kind] : cases) {
        reachSignInCode();
        fake.script.push_back(FakeLoginActions::failing(failure));
        typeCode("123456");
        EXPECT_EQ(flow->codeStatus().kind, kind);
        EXPECT_EQ(flow->codeStatus().failure, AccountFailure(failure));
        EXPECT_EQ(flow->code(), "");
    }
    // Typing clears a code failure.
    reachSignInCode();
    fake.script.push_back(FakeLoginActions::failing(Code::wrongCode));
    typeCode("123456");
    typeCode("1");
    EXPECT_EQ(flow->codeStatus(), CodeStatus::entering());
}

TEST_F(LoginFlowTest, SixthDigitWhileBlockedOrResendingStartsNothing)
{
    reachSignInCode();
    fake.script.push_back(FakeLoginActions::failing(Code::expiredCode));
    typeCode("123456");
    ASSERT_EQ(flow->codeStatus().kind, CodeStatus::Kind::blocked);
    const auto callsWhenBlocked = fake.calls.size();
    typeCode("654321");
    EXPECT_EQ(fake.calls.size(), callsWhenBlocked);
    EXPECT_TRUE(flow->canResendCode()) << "blocked allows a resend at once";
    EXPECT_FALSE(flow->showsResendCountdown());

    flow->resendCode();
    settle();
    ASSERT_EQ(flow->codeStatus(), CodeStatus::resending());
    EXPECT_FALSE(flow->canResendCode());
    typeCode("111111");
    EXPECT_EQ(fake.calls.size(), callsWhenBlocked + 1);
    EXPECT_EQ(fake.calls.back(), "resendVerification kim@example.com");
}

TEST_F(LoginFlowTest, ResendOutcomes)
{
    reachSignInCode();
    fake.script.push_back(FakeLoginActions::failing(Code::expiredCode));
    typeCode("123456");
    // A failed resend from blocked stays blocked with the new failure; the typed code stays.
    flow->setCode("12");
    fake.script.push_back(FakeLoginActions::failing(Code::rateLimited));
    flow->resendCode();
    settle();
    EXPECT_EQ(flow->codeStatus(), CodeStatus::blocked(AccountFailure(Code::rateLimited)));
    EXPECT_EQ(flow->code(), "12");
    // A successful one starts over.
    tickOnce();
    fake.script.push_back(FakeLoginActions::success());
    flow->resendCode();
    settle();
    EXPECT_EQ(flow->codeStatus(), CodeStatus::entering());
    EXPECT_EQ(flow->code(), "");
    EXPECT_EQ(flow->resendRemaining(), 30);
    // A failed resend from entering is a plain failure.
    fake.script.push_back(FakeLoginActions::failing(Code::offline));
    flow->resendCode();
    settle();
    EXPECT_EQ(flow->codeStatus(), CodeStatus::failed(AccountFailure(Code::offline)));
}

TEST_F(LoginFlowTest, PasswordResetPath)
{
    start(Step::resetEmail(), "kim@example.com");
    fake.script.push_back(FakeLoginActions::success());
    flow->submitResetEmail(Field::email);
    settle();
    ASSERT_EQ(flow->step(), Step::code(CodePurpose::reset));

    // Leaving the code step shows the reset page with the e-mail kept and passwords cleared.
    flow->setPassword("typed");
    flow->leaveCodeStep();
    EXPECT_EQ(flow->step(), Step::resetEmail());
    EXPECT_EQ(flow->email(), "kim@example.com");
    EXPECT_EQ(flow->password(), "");

    fake.script.push_back(FakeLoginActions::success());
    flow->submitResetEmail(Field::email);
    settle();
    fake.script.push_back(FakeLoginActions::success());
    typeCode("123456");
    EXPECT_EQ(fake.calls.back(), "checkResetCode kim@example.com 123456");
    EXPECT_EQ(flow->step(), Step::newPassword());
    EXPECT_EQ(flow->code(), "123456");
    EXPECT_EQ(flow->focusField(), Field::password);

    flow->setPassword("newpassword");
    flow->setConfirm("newpassword");
    fake.script.push_back(FakeLoginActions::success());
    fake.script.push_back(FakeLoginActions::success());
    flow->submitNewPassword(Field::confirm, [this] { ++successes; });
    settle();
    EXPECT_EQ(fake.calls[fake.calls.size() - 2], "resetPassword kim@example.com 123456 newpassword");
    EXPECT_EQ(fake.calls.back(), "signIn kim@example.com newpassword");
    EXPECT_EQ(successes, 1);
}

TEST_F(LoginFlowTest, NewPasswordFailures)
{
    struct Case {
        std::vector<FakeLoginActions::Outcome> outcomes;
        Step step;
        FormStatus formStatus;
        CodeStatus codeStatus;
        std::optional<Field> refocus;
    };
    const auto failing = FakeLoginActions::failing;
    const Case cases[] = {
        { { failing(Code::wrongCode) }, Step::code(CodePurpose::reset), FormStatus::idle(),
            CodeStatus::failed(AccountFailure(Code::wrongCode)), std::nullopt },
        { { failing(Code::expiredCode) }, Step::code(CodePurpose::reset), FormStatus::idle(),
            CodeStatus::blocked(AccountFailure(Code::expiredCode)), std::nullopt },
        { { failing(Code::offline) }, Step::newPassword(), FormStatus::failed(AccountFailure(Code::offline)),
            CodeStatus::entering(), Field::confirm },
        { { FakeLoginActions::success(), failing(Code::rateLimited) }, Step::signIn(),
            FormStatus::failed(AccountFailure(Code::rateLimited)), CodeStatus::entering(), Field::password },
        { { FakeLoginActions::success(), { std::nullopt, false, true } }, Step::signIn(),
            FormStatus::failed(AccountFailure(Code::server)), CodeStatus::entering(), Field::password },
    };
    for (const auto& c : cases) {
        auto start = LoginFlow::Start::on(Step::newPassword());
        start.email = "kim@example.com";
        start.code = "123456";
        flow = LoginFlow::make(
            std::move(start), fake.actions(),
            [clock = clock](double seconds, CancellationToken token) { return clock->sleep(seconds, token); },
            context.get_executor());
        flow->setPassword("newpassword");
        flow->setConfirm("newpassword");
        fake.script.assign(c.outcomes.begin(), c.outcomes.end());
        flow->submitNewPassword(Field::confirm, [this] { ++successes; });
        settle();
        EXPECT_EQ(flow->step(), c.step);
        EXPECT_EQ(flow->formStatus(), c.formStatus);
        EXPECT_EQ(flow->codeStatus(), c.codeStatus);
        EXPECT_EQ(flow->refocus(), c.refocus);
        if (c.step != Step::newPassword()) {
            EXPECT_EQ(flow->password(), "");
        }
    }
    EXPECT_EQ(successes, 0);
}

TEST_F(LoginFlowTest, SocialSignInOutcomes)
{
    struct Case {
        SocialProvider provider;
        FakeLoginActions::Outcome outcome;
        FormStatus expected;
    };
    const Case cases[] = {
        { SocialProvider::apple, { std::nullopt, true }, FormStatus::idle() }, // the window was closed
        { SocialProvider::apple, { std::nullopt, false, true },
            FormStatus::socialFailed(SocialProvider::apple, AccountFailure(Code::appleFailed)) },
        { SocialProvider::google, { std::nullopt, false, true },
            FormStatus::socialFailed(SocialProvider::google, AccountFailure(Code::googleFailed)) },
        { SocialProvider::google, FakeLoginActions::failing(Code::googleEmailInUse),
            FormStatus::socialFailed(SocialProvider::google, AccountFailure(Code::googleEmailInUse)) },
    };
    for (const auto& c : cases) {
        start(Step::signIn());
        flow->continueWithSocial(c.provider, std::nullopt, [this] { ++successes; });
        EXPECT_EQ(flow->sendingProvider(), c.provider);
        EXPECT_FALSE(flow->showsLastLoginBadge(loginMethod(c.provider), loginMethod(c.provider)));
        fake.script.push_back(c.outcome);
        settle();
        EXPECT_EQ(flow->formStatus(), c.expected);
        EXPECT_EQ(flow->formFailure(), std::nullopt);
    }
    EXPECT_EQ(successes, 0);
}

TEST_F(LoginFlowTest, CancelledRequestChangesNothing)
{
    start(Step::signIn());
    signInWith("kim@example.com", "secret99");
    flow->cancelRequest();
    settle();
    fake.settle(FakeLoginActions::success()); // too late: the operation has ended
    settle();
    EXPECT_EQ(flow->formStatus(), FormStatus::sending());
    EXPECT_EQ(successes, 0);
}

TEST_F(LoginFlowTest, ShouldClose)
{
    start(Step::signIn());
    EXPECT_TRUE(flow->shouldClose(true));
    EXPECT_FALSE(flow->shouldClose(false));
    signInWith("kim@example.com", "secret99");
    EXPECT_FALSE(flow->shouldClose(true)) << "not while sending";
    start(Step::qr());
    EXPECT_FALSE(flow->shouldClose(true));
    EXPECT_TRUE(flow->shouldClose(false));
}

TEST_F(LoginFlowTest, WithoutAServerTheFormShowsNotConfigured)
{
    auto actions = fake.actions();
    actions.bindClientOperations(nullptr);
    flow = LoginFlow::make(LoginFlow::Start::on(Step::signUp()), actions,
        [clock = clock](double seconds, CancellationToken token) { return clock->sleep(seconds, token); },
        context.get_executor());
    flow->setEmail("kim@example.com");
    flow->setPassword("password1");
    flow->setConfirm("password1");
    flow->submitSignUp(Field::confirm);
    settle();
    EXPECT_EQ(flow->step(), Step::signUp());
    EXPECT_EQ(flow->formStatus(), FormStatus::failed(AccountFailure(Code::notConfigured)));
}

class PairingTest : public LoginFlowTest {
protected:
    void runLoop()
    {
        start(Step::qr());
        sheetTask([this, flow = flow](CancellationToken token) {
            return flow->runPairing([this] { ++unauthorizedCalls; }, token);
        });
    }

    void advance(double seconds)
    {
        clock->advance(seconds);
        settle();
    }

    int unauthorizedCalls = 0;
};

TEST_F(PairingTest, ExpiredCodeIsReplacedAndRedeemedOneConnects)
{
    fake.pairingCodes = { { "p1", "quorvel-pair:1:first" }, { "p2", "quorvel-pair:1:second" } };
    fake.statuses = { PairingStatus::waiting, PairingStatus::expired, PairingStatus::redeemed };
    fake.script.assign(5, FakeLoginActions::success());
    std::vector<QRStatus> seen;
    start(Step::qr());
    flow->observe([&](LoginFlow::Property property) {
        if (property == LoginFlow::Property::qrStatus)
            seen.push_back(flow->qrStatus());
    });
    auto loop = sheetTask([flow = flow](CancellationToken token) { return flow->runPairing([] {}, token); });
    EXPECT_EQ(flow->qrStatus(), QRStatus::waiting({ "p1", "quorvel-pair:1:first" }));
    advance(2);
    EXPECT_EQ(fake.calls.back(), "pairingStatus p1");
    advance(2);
    EXPECT_EQ(flow->qrStatus(), QRStatus::waiting({ "p2", "quorvel-pair:1:second" }));
    advance(2);
    EXPECT_EQ(flow->qrStatus(), QRStatus::connected());
    EXPECT_TRUE(loop.isDone());
    const std::vector<QRStatus> expected = { QRStatus::waiting({ "p1", "quorvel-pair:1:first" }), QRStatus::creating(),
        QRStatus::waiting({ "p2", "quorvel-pair:1:second" }), QRStatus::connected() };
    EXPECT_EQ(seen, expected);
}

TEST_F(PairingTest, FailedCreationIsShownAndRetriedAfterTwoSeconds)
{
    fake.pairingCodes = { { "p1", "quorvel-pair:1:first" } };
    fake.script = { FakeLoginActions::failing(Code::offline), FakeLoginActions::success() };
    runLoop();
    EXPECT_EQ(flow->qrStatus(), QRStatus::failed(AccountFailure(Code::offline)));
    EXPECT_EQ(fake.calls.size(), 1u);
    advance(1.9);
    EXPECT_EQ(fake.calls.size(), 1u);
    advance(0.1);
    EXPECT_EQ(fake.calls.size(), 2u);
    EXPECT_EQ(flow->qrStatus(), QRStatus::waiting({ "p1", "quorvel-pair:1:first" }));
}

TEST_F(PairingTest, StatusFailuresAreIgnoredUntilUnauthorized)
{
    fake.pairingCodes = { { "p1", "quorvel-pair:1:first" } };
    fake.script = { FakeLoginActions::success(), FakeLoginActions::failing(Code::offline),
        FakeLoginActions::failing(Code::server), FakeLoginActions::failing(Code::unauthorized) };
    runLoop();
    advance(2);
    advance(2);
    EXPECT_EQ(flow->qrStatus(), QRStatus::waiting({ "p1", "quorvel-pair:1:first" }));
    EXPECT_EQ(unauthorizedCalls, 0);
    advance(2);
    EXPECT_EQ(unauthorizedCalls, 1);
    advance(10);
    EXPECT_EQ(fake.calls.size(), 4u) << "the loop has ended";
}

TEST_F(PairingTest, UnauthorizedCreationEndsTheStep)
{
    fake.script = { FakeLoginActions::failing(Code::unauthorized) };
    runLoop();
    EXPECT_EQ(unauthorizedCalls, 1);
    EXPECT_EQ(flow->qrStatus(), QRStatus::creating());
}

} // namespace
} // namespace quorvel
