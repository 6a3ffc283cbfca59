#include "Quorvel/Account/SignIn/LoginSheetModel.hpp"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "CapturePolicy/CaptureSettings.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeLoginActions.hpp"

namespace quorvel {
namespace {

using Code = AccountFailure::Code;
using CodePurpose = LoginFlow::CodePurpose;
using Field = LoginFlow::Field;
using Page = LoginSheetModel::Page;
using Step = LoginFlow::Step;
using test::FakeLoginActions;

class LoginSheetModelTest : public testing::Test {
protected:
    ~LoginSheetModelTest() override
    {
        model.reset();
        fake.dropWaiting();
        settle();
        clock->advance(3600);
        settle();
    }

    void open(Step step, LoginSheetModel::Presentation presentation = {}, bool holdsCapture = false)
    {
        model.reset();
        auto flow = LoginFlow::make(
            LoginFlow::Start::on(step), fake.actions(),
            [clock = clock](double seconds, CancellationToken token) { return clock->sleep(seconds, token); },
            context.get_executor());
        model = std::make_unique<LoginSheetModel>(
            flow, presentation, context.get_executor(), [this] { ++closes; }, [this] { return language; },
            holdsCapture ? std::make_unique<CaptureHold>(shared, clock, context.get_executor()) : nullptr);
        model->appear();
        settle();
    }

    void settle() { test::runReady(context); }

    void advance(double seconds)
    {
        clock->advance(seconds);
        settle();
    }

    void signIn(const std::string& email, const std::string& password)
    {
        model->setEmail(email);
        model->setPassword(password);
        model->submit();
        settle();
    }

    void reachCode()
    {
        open(Step::signIn());
        fake.script.push_back(FakeLoginActions::failing(Code::emailNotVerified));
        signIn("kim@example.com", "secret99");
        ASSERT_EQ(model->page(), Page::code);
    }

    std::string message(Code code) const { return AccountFailure(code).message(language); }

    bool captureHeld() const { return CaptureSettings::isCaptureHeld(*shared, clock->now()); }

    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    test::TemporaryDirectory settings;
    std::shared_ptr<UserDefaults> shared = std::make_shared<UserDefaults>(
        SettingsFolder::open(settings.path(), NotificationCenter::make()), "co.brenlow.quorvel.helper");
    FakeLoginActions fake;
    AppLanguage::Resolved language = AppLanguage::Resolved::english;
    std::unique_ptr<LoginSheetModel> model;
    int closes = 0;
};

TEST_F(LoginSheetModelTest, TitleFollowsTheStep)
{
    const std::pair<Step, const char*> cases[] = {
        { Step::signIn(), "Sign In" },
        { Step::signUp(), "Create Account" },
        { Step::code(CodePurpose::signUp), "Confirm Your E-mail" },
        { Step::code(CodePurpose::signIn), "Confirm Your E-mail" },
        { Step::code(CodePurpose::reset), "Reset Password" },
        { Step::resetEmail(), "Reset Password" },
        { Step::newPassword(), "Reset Password" },
        { Step::qr(), "Connect Your Phone" },
    };
    for (const auto& [step, title] : cases) {
        open(step);
        EXPECT_EQ(model->title(), title);
    }
    language = AppLanguage::Resolved::korean;
    open(Step::signIn());
    EXPECT_EQ(model->title(), "로그인");
}

TEST_F(LoginSheetModelTest, FocusOnOpeningAndAfterSwitching)
{
    open(Step::signIn());
    EXPECT_EQ(model->focus(), Field::email);
    model->setEmail("kim@example.com");
    model->show(Step::signUp());
    settle();
    EXPECT_EQ(model->focus(), Field::password);
    model->show(Step::resetEmail());
    settle();
    EXPECT_EQ(model->focus(), Field::email);
    open(Step::qr());
    EXPECT_EQ(model->focus(), std::nullopt);
}

TEST_F(LoginSheetModelTest, ProviderRowsAndDividerFollowTheConfiguration)
{
    struct Case {
        Step step;
        bool apple;
        bool google;
        std::vector<SocialProvider> rows;
    };
    const Case cases[] = {
        { Step::signIn(), true, true, { SocialProvider::apple, SocialProvider::google } },
        { Step::signUp(), false, true, { SocialProvider::google } },
        { Step::signIn(), false, false, {} },
        { Step::resetEmail(), true, true, {} },
    };
    for (const auto& c : cases) {
        open(c.step, { .showsGoogle = c.google, .showsApple = c.apple });
        std::vector<SocialProvider> providers;
        for (const auto& row : model->providerRows())
            providers.push_back(row.provider);
        EXPECT_EQ(providers, c.rows);
        EXPECT_EQ(model->showsDivider(), !c.rows.empty());
    }
}

TEST_F(LoginSheetModelTest, SignInButtonNeedsAnEmailButTakesAnyPassword)
{
    struct Case {
        const char* email;
        const char* password;
        bool enabled;
    };
    const Case cases[] = {
        { "   ", "secret", false },
        { "kim@example.com", "   ", true },
        { "kim@example.com", "", false },
    };
    open(Step::signIn());
    for (const auto& c : cases) {
        model->setEmail(c.email);
        model->setPassword(c.password);
        EXPECT_EQ(model->primaryEnabled(), c.enabled) << c.email << "/" << c.password;
    }
}

TEST_F(LoginSheetModelTest, SignUpShowsPasswordProblemsWithoutARequest)
{
    const std::pair<const char*, Code> cases[] = {
        { "abcdefg", Code::passwordTooShort },
        { "abcdefgh", Code::passwordMismatch },
    };
    for (const auto& [password, problem] : cases) {
        open(Step::signUp());
        model->setEmail("kim@example.com");
        model->setPassword(password);
        model->setConfirm("different");
        model->submit();
        settle();
        EXPECT_EQ(model->formFailure(), message(problem));
    }
    EXPECT_TRUE(fake.calls.empty());
}

TEST_F(LoginSheetModelTest, WrongCredentialsGiveThePasswordFieldTheFocus)
{
    open(Step::signIn());
    model->setEmail("kim@example.com");
    model->setPassword("secret99");
    model->setFocus(Field::email);
    fake.script.push_back(FakeLoginActions::failing(Code::wrongCredentials));
    model->submit();
    settle();
    EXPECT_EQ(model->focus(), Field::password);
    EXPECT_EQ(model->formFailure(), message(Code::wrongCredentials));
    EXPECT_TRUE(model->formEnabled());

    // Sent again from the password field, whose focus the disabled form took: the focus moves
    // back to it all the same.
    const auto moves = model->focusMoves();
    fake.script.push_back(FakeLoginActions::failing(Code::wrongCredentials));
    model->submit();
    settle();
    EXPECT_EQ(model->focus(), Field::password);
    EXPECT_GT(model->focusMoves(), moves);
}

TEST_F(LoginSheetModelTest, UnverifiedEmailOpensTheCodePageCountingDown)
{
    reachCode();
    EXPECT_EQ(model->focus(), Field::code);
    EXPECT_EQ(model->codePrompt(), "Enter the 6-digit code we sent to kim@example.com.");
    EXPECT_EQ(model->resendTitle(), "Send a new code in 30 s");
    EXPECT_FALSE(model->resendEnabled());
    for (int second = 0; second < 30; ++second)
        advance(1);
    EXPECT_EQ(model->flow().resendRemaining(), 0);
    EXPECT_EQ(model->resendTitle(), "Send a new code");
    EXPECT_TRUE(model->resendEnabled());
}

TEST_F(LoginSheetModelTest, PastedCodeVerifiesItsFirstSixDigitsOnce)
{
    reachCode();
    model->setCode("12 34-56 78");
    settle();
    EXPECT_EQ(model->flow().code(), "123456");
    EXPECT_EQ(fake.calls.back(), "verifyEmail kim@example.com 123456");
    EXPECT_EQ(fake.calls.size(), 2u);
    EXPECT_FALSE(model->backEnabled()) << "not while verifying";
    EXPECT_TRUE(model->codeBusy());
    fake.settle(FakeLoginActions::success());
    settle();
    EXPECT_EQ(closes, 1);
}

TEST_F(LoginSheetModelTest, CodeCells)
{
    reachCode();
    model->setCode("12");
    const auto cells = model->codeCells();
    EXPECT_EQ(cells[0].digit, '1');
    EXPECT_EQ(cells[1].digit, '2');
    EXPECT_EQ(cells[2].digit, std::nullopt);
    EXPECT_TRUE(cells[2].active);
    EXPECT_FALSE(cells[3].active);
    EXPECT_EQ(model->codeOpacity(), 1.0);
}

TEST_F(LoginSheetModelTest, BlockedCodeKeepsResendEnabledDuringTheCountdown)
{
    reachCode();
    fake.script.push_back(FakeLoginActions::failing(Code::expiredCode));
    model->setCode("123456");
    settle();
    EXPECT_EQ(model->codeFailure(), message(Code::expiredCode));
    EXPECT_GT(model->flow().resendRemaining(), 0);
    EXPECT_TRUE(model->resendEnabled());
    EXPECT_EQ(model->resendTitle(), "Send a new code");
    EXPECT_EQ(model->codeOpacity(), 0.5);
    for (const auto& cell : model->codeCells())
        EXPECT_FALSE(cell.active);
    model->setCode("654321");
    settle();
    EXPECT_EQ(fake.calls.size(), 2u) << "typing into a blocked code starts nothing";
}

TEST_F(LoginSheetModelTest, ClosesOnSignInByOtherMeansOnlyWhenIdle)
{
    open(Step::signIn());
    signIn("kim@example.com", "secret99");
    model->setSignedIn(true);
    EXPECT_EQ(closes, 0) << "the sheet's own request is finishing";
    model->setSignedIn(false);
    fake.settle(FakeLoginActions::failing(Code::offline));
    settle();
    model->setSignedIn(true);
    EXPECT_EQ(closes, 1);
}

TEST_F(LoginSheetModelTest, QRPageClosesOnSignOutNotOnSignIn)
{
    fake.pairingCodes = { { "p1", "quorvel-pair:1:first" } };
    open(Step::qr(), { .isSignedIn = false });
    model->setSignedIn(true);
    EXPECT_EQ(closes, 0);
    model->setSignedIn(false);
    EXPECT_EQ(closes, 1);
}

TEST_F(LoginSheetModelTest, BadgeOnlyOnTheSignInPageAndNotWhileAProviderRuns)
{
    const LoginSheetModel::Presentation presentation { .showsGoogle = true, .showsApple = true,
        .lastLoginMethod = LoginMethod::google };
    open(Step::signUp(), presentation);
    EXPECT_FALSE(model->providerRows()[1].showsBadge);
    open(Step::signIn(), presentation);
    EXPECT_FALSE(model->providerRows()[0].showsBadge);
    EXPECT_TRUE(model->providerRows()[1].showsBadge);
    EXPECT_FALSE(model->showsPasswordBadge());
    model->continueWith(SocialProvider::apple);
    settle();
    EXPECT_FALSE(model->providerRows()[1].showsBadge);
    EXPECT_TRUE(model->providerRows()[0].busy);
    EXPECT_FALSE(model->providerRows()[0].enabled);
    open(Step::signIn(), { .lastLoginMethod = LoginMethod::password });
    EXPECT_TRUE(model->showsPasswordBadge());
}

TEST_F(LoginSheetModelTest, EscapeDuringASignInCancelsItAndCloses)
{
    open(Step::signIn());
    signIn("kim@example.com", "secret99");
    model->closeByUser();
    settle();
    EXPECT_EQ(closes, 1);
    fake.settle(FakeLoginActions::success()); // too late: the request was dropped
    settle();
    EXPECT_EQ(closes, 1);
}

TEST_F(LoginSheetModelTest, PairingPageReplacesAnExpiredCodeAndClosesWhenUnauthorized)
{
    fake.pairingCodes = { { "p1", "quorvel-pair:1:first" }, { "p2", "quorvel-pair:1:second" } };
    fake.statuses = { PairingStatus::expired };
    fake.script = { FakeLoginActions::success(), FakeLoginActions::success(), FakeLoginActions::success(),
        FakeLoginActions::failing(Code::unauthorized) };
    open(Step::qr(), { .isSignedIn = true });
    EXPECT_EQ(model->qrArea().kind, LoginSheetModel::QRArea::Kind::code);
    EXPECT_EQ(model->qrArea().text, "quorvel-pair:1:first");
    EXPECT_EQ(model->qrPrompt(), "Scan this code with the Quorvel app on your phone.");
    advance(2);
    EXPECT_EQ(model->qrArea().text, "quorvel-pair:1:second");
    EXPECT_EQ(closes, 0);
    advance(2);
    EXPECT_EQ(closes, 1);
}

TEST_F(LoginSheetModelTest, DoneClosesTheQRPageInEveryState)
{
    open(Step::qr(), { .isSignedIn = true });
    EXPECT_EQ(model->qrArea().kind, LoginSheetModel::QRArea::Kind::progress);
    EXPECT_EQ(model->primaryTitle(), "Done");
    model->submit();
    EXPECT_EQ(closes, 1);
}

TEST_F(LoginSheetModelTest, CaptureIsHeldWhileACodeOrTheQRCodeShows)
{
    open(Step::signIn(), {}, true);
    EXPECT_FALSE(captureHeld());
    fake.script.push_back(FakeLoginActions::failing(Code::emailNotVerified));
    signIn("kim@example.com", "secret99");
    ASSERT_EQ(model->page(), Page::code);
    EXPECT_TRUE(captureHeld());
    advance(40);
    EXPECT_TRUE(captureHeld()) << "renewed while the page shows";
    model->leaveCode();
    settle();
    EXPECT_FALSE(captureHeld());

    fake.pairingCodes = { { "p1", "quorvel-pair:1:first" } };
    open(Step::qr(), { .isSignedIn = true }, true);
    EXPECT_TRUE(captureHeld());
    EXPECT_EQ(fake.calls.back(), "createPairing");
    model->closeByUser();
    EXPECT_FALSE(captureHeld());
}

} // namespace
} // namespace quorvel
