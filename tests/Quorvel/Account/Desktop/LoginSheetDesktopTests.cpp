// The sign-in sheet on a real X display with a window manager, typed into with xdotool, against
// the fake account server and a real keyring: a sign-in with e-mail and password after a wrong
// one, Escape dropping a running sign-in, a sign-up through a wrong and then the right e-mail
// code, the phone pairing page from its code to the check mark and to a session the server
// ended, and the recorder taking no screenshot while the pairing code shows.
#include <signal.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include "CapturePolicy/CaptureSettings.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextCore/Database/SQLiteValues.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Runtime.hpp"
#include "Quorvel/Account/SignIn/LoginCodeRow.hpp"
#include "Quorvel/Account/SignIn/LoginSheet.hpp"
#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"
#include "Quorvel/Account/SignIn/QRCodeImage.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "tests/Quorvel/Account/Desktop/AccountDesktopFixture.hpp"
#include "tests/support/FakePhone.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/WaitUntil.hpp"

namespace quorvel {
namespace {

using Page = LoginSheetModel::Page;
using QRKind = LoginSheetModel::QRArea::Kind;

class LoginSheetDesktopTest : public test::AccountDesktopFixture {
protected:
    LoginSheetDesktopTest()
    {
        window.resize(600, 500);
        window.move(100, 100);
        window.show();
    }
    ~LoginSheetDesktopTest() override
    {
        if (sheet)
            sheet->reject();
        settleUntil([&] { return sheet.isNull(); });
    }

    // Presents the sheet over the test's window and gives it the keyboard.
    void present(const std::shared_ptr<AccountStore>& store, LoginFlow::Step step, std::shared_ptr<Clock> sheetClock)
    {
        sheet = LoginSheet::present(step, &window,
            { store, shared, std::move(sheetClock), context.get_executor(), [] { return AppLanguage::Resolved::english; } });
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(activate(*sheet));
    }
    void present(const std::shared_ptr<AccountStore>& store, LoginFlow::Step step) { present(store, step, clock); }

    bool focusIsOn(const QWidget& widget) const { return QApplication::focusWidget() == &widget; }
    bool settleUntilFocusOn(const QWidget& widget)
    {
        return settleUntil([&] { return focusIsOn(widget); });
    }
    bool settleUntilClosed()
    {
        return settleUntil([&] { return sheet.isNull(); });
    }

    QWidget window;
    QPointer<LoginSheetWidget> sheet;
};

TEST_F(LoginSheetDesktopTest, AWrongPasswordIsRetypedAndTheSignInClosesTheSheet)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    present(store, LoginFlow::Step::signIn());
    ASSERT_TRUE(settleUntilFocusOn(sheet->emailField())) << "the empty e-mail field takes the keyboard first";
    type("kim@example.com");
    key("Tab");
    ASSERT_TRUE(settleUntilFocusOn(sheet->passwordField()));
    type("password2");
    key("Return");
    ASSERT_TRUE(settleUntil([&] { return sheet->model().formFailure().has_value(); }));
    EXPECT_TRUE(settleUntilFocusOn(sheet->passwordField())) << "the password is typed again";
    EXPECT_FALSE(store->account());

    key("ctrl+a");
    type("password1");
    key("Return");
    ASSERT_TRUE(settleUntilClosed());
    ASSERT_TRUE(store->account());
    EXPECT_EQ(store->account()->session.email, "kim@example.com");
    EXPECT_EQ(store->lastLoginMethod(), LoginMethod::password);
}

TEST_F(LoginSheetDesktopTest, EscapeDuringARunningSignInClosesTheSheetAndDropsTheRequest)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    present(store, LoginFlow::Step::signIn());
    ASSERT_TRUE(settleUntilFocusOn(sheet->emailField()));
    type("kim@example.com");
    key("Tab");
    type("password1");
    ASSERT_TRUE(settleUntil([&] { return sheet->model().primaryEnabled(); }));
    server.script("POST", "v1/auth/sign-in/email", test::FakeAccountServer::Response::hanging());
    const std::size_t before = server.requests().size();
    key("Return");
    ASSERT_TRUE(settleUntil([&] { return server.requests().size() > before; }));
    EXPECT_TRUE(sheet->model().primaryBusy());
    key("Escape");
    ASSERT_TRUE(settleUntilClosed());
    ASSERT_TRUE(settleUntil([&] { return !server.abandonedRequests().empty(); })) << "the request is dropped";
    EXPECT_EQ(server.abandonedRequests()[0].target, "/v1/auth/sign-in/email");
    EXPECT_FALSE(store->account());
}

TEST_F(LoginSheetDesktopTest, ASignUpIsConfirmedWithTheTypedCodeAfterAWrongOne)
{
    const auto store = startedStore();
    present(store, LoginFlow::Step::signUp());
    ASSERT_TRUE(settleUntilFocusOn(sheet->emailField()));
    type("lee@example.com");
    key("Tab");
    type("password1");
    key("Tab");
    ASSERT_TRUE(settleUntilFocusOn(sheet->confirmField()));
    type("password1");
    key("Return");
    ASSERT_TRUE(settleUntil([&] { return sheet->model().page() == Page::code; }));
    ASSERT_TRUE(settleUntilFocusOn(sheet->codeRow().field()));
    const auto code = server.lastCode("lee@example.com");
    ASSERT_TRUE(code);

    std::string wrong = *code;
    wrong[0] = wrong[0] == '9' ? '1' : static_cast<char>(wrong[0] + 1);
    type(wrong);
    ASSERT_TRUE(settleUntil([&] { return sheet->model().codeFailure().has_value(); }));
    EXPECT_TRUE(settleUntil([&] { return sheet->model().isCodeEditable() && sheet->model().flow().code().empty(); }))
        << "the wrong code is cleared for the next try";
    EXPECT_TRUE(settleUntilFocusOn(sheet->codeRow().field()));
    EXPECT_FALSE(store->account());

    type(*code);
    ASSERT_TRUE(settleUntilClosed());
    ASSERT_TRUE(store->account());
    EXPECT_EQ(store->account()->session.email, "lee@example.com");
}

TEST_F(LoginSheetDesktopTest, ThePairingPageShowsACodeThenTheCheckMarkAndClosesWhenTheSessionEnds)
{
    const AccountSession session = storeSignedIn();
    const auto store = startedStore();
    present(store, LoginFlow::Step::qr());
    ASSERT_TRUE(settleUntil([&] { return sheet->qrImage().isVisible() && sheet->qrImage().matrix(); }));
    EXPECT_TRUE(CaptureSettings::isCaptureHeld(*shared, clock->now()));

    test::FakePhone::paired(server, sheet->model().qrArea().text);
    clock->advance(LoginFlow::pairingPollSeconds);
    ASSERT_TRUE(settleUntil([&] { return sheet->model().qrArea().kind == QRKind::checkMark; }));
    EXPECT_TRUE(settleUntil([&] { return !sheet->qrImage().isVisible(); }));
    // The green check mark is the filled circle of the symbol, not a character's thin stroke.
    const QImage area = sheet->qrImage().parentWidget()->grab().toImage();
    int green = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QColor pixel = area.pixelColor(x, y);
            green += pixel.green() > pixel.red() + 60 && pixel.green() > pixel.blue() + 30;
        }
    EXPECT_GT(green, 1500) << "no filled check mark";
    // Under the button the lock and the note, in the smaller explanation size.
    const QString noteText = QString::fromStdString(localizedString("loginEncryptionNote", AppLanguage::Resolved::english));
    const auto labels = sheet->findChildren<QLabel*>();
    const auto shown = [&](const std::function<bool(const QLabel&)>& which) -> const QLabel* {
        const auto found = std::ranges::find_if(labels, [&](const QLabel* label) { return label->isVisible() && which(*label); });
        return found == labels.end() ? nullptr : *found;
    };
    const QLabel* note = shown([&](const QLabel& label) { return label.text() == noteText; });
    ASSERT_NE(note, nullptr);
    const QLabel* lock = shown([&](const QLabel& label) {
        return !label.pixmap().isNull() && label.parentWidget() == note->parentWidget();
    });
    EXPECT_EQ(note->font().pixelSize(), QtFonts::font(TextStyle::subheadline).pixelSize());
    ASSERT_NE(lock, nullptr) << "no lock before the encryption note";
    EXPECT_LT(lock->geometry().right(), note->geometry().left());
    key("Escape");
    ASSERT_TRUE(settleUntilClosed());
    EXPECT_FALSE(CaptureSettings::isCaptureHeld(*shared, clock->now()));

    // A new pairing page whose session the server ends meanwhile.
    present(store, LoginFlow::Step::qr());
    ASSERT_TRUE(settleUntil([&] { return sheet->model().qrArea().kind == QRKind::code; }));
    server.revokeToken(session.token);
    clock->advance(LoginFlow::pairingPollSeconds);
    ASSERT_TRUE(settleUntilClosed());
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(CaptureSettings::isCaptureHeld(*shared, clock->now()));
}

// The recorder as a program of its own on this display, recording every 5 s into the fixture's
// folder, whose shared settings the sheet writes its hold into.
TEST_F(LoginSheetDesktopTest, TheRecorderStoresNoFrameWhileThePairingCodeShows)
{
    namespace fs = std::filesystem;
    standard->set("recordingEnabled", SettingsValue(true));
    standard->set("captureIntervalSeconds", SettingsValue(5));
    storeSignedIn();
    const auto store = startedStore();
    const auto realClock = Runtime::shared().clock();
    present(store, LoginFlow::Step::qr(), realClock);
    ASSERT_TRUE(settleUntil([&] { return sheet->model().qrArea().kind == QRKind::code; }));
    const auto firstHold = shared->date(std::string(CaptureSettings::captureHeldUntilKey));
    ASSERT_TRUE(firstHold);

    test::Subprocess recorder({ { test::builtProgram("quorvel-recorder-probe").string(), folder.path().string() },
        test::DesktopApplication::desktop().environment(), false, true });
    ASSERT_EQ(recorder.readLine(std::chrono::seconds(60)), "recording");
    // Two renewals of the hold later the recorder has met it at least once on its 5 s beat.
    ASSERT_TRUE(settleUntil([&] {
        const auto until = shared->date(std::string(CaptureSettings::captureHeldUntilKey));
        return until && until->secondsSince(*firstHold) >= 2 * CaptureHold::renewal;
    }));

    const fs::path frames = folder / "quorvel.sqlite";
    const auto capturedTimes = [&] {
        std::vector<std::int64_t> times;
        try {
            if (fs::exists(frames))
                times = SQLiteConnection(frames).query("SELECT captured_at FROM frames ORDER BY id", {},
                    [](const SQLiteConnection::Row& row) { return row.int64(0); });
        } catch (const SQLiteConnection::Failure&) {
            // The recorder is still making the store.
        }
        return times;
    };
    EXPECT_TRUE(capturedTimes().empty()) << "no screenshot while the code shows";

    const std::int64_t released = SQLiteValues::wholeSeconds(realClock->now());
    key("Escape");
    ASSERT_TRUE(settleUntilClosed());
    EXPECT_FALSE(shared->object(std::string(CaptureSettings::captureHeldUntilKey)));
    ASSERT_TRUE(settleUntil([&] { return !capturedTimes().empty(); })) << "capture resumes once the page is gone";
    for (const auto time : capturedTimes())
        EXPECT_GE(time, released);
    recorder.signal(SIGTERM);
    EXPECT_EQ(recorder.wait(std::chrono::seconds(60)), 0);
}

} // namespace
} // namespace quorvel
