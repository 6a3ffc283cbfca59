#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QTest>

#include "Foundation/VirtualClock.hpp"
#include "Quorvel/Account/SignIn/LoginCodeRow.hpp"
#include "Quorvel/Account/SignIn/QRCodeImage.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FakeLoginActions.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using Code = AccountFailure::Code;
using Step = LoginFlow::Step;
using test::FakeLoginActions;

class LoginSheetWidgetTest : public testing::Test {
protected:
    ~LoginSheetWidgetTest() override
    {
        sheet.reset();
        fake.dropWaiting();
        settle();
        clock->advance(3600);
        settle();
        QtTheme::apply(Appearance::light);
    }

    void open(Step step, LoginSheetModel::Presentation presentation = {},
        AppLanguage::Resolved language = AppLanguage::Resolved::english)
    {
        sheet.reset();
        auto flow = LoginFlow::make(
            LoginFlow::Start::on(step), fake.actions(),
            [clock = clock](double seconds, CancellationToken token) { return clock->sleep(seconds, token); },
            context.get_executor());
        sheet = std::make_unique<LoginSheetWidget>(flow, presentation, context.get_executor(), language);
        settle();
    }

    void settle()
    {
        test::runReady(context);
        QCoreApplication::processEvents();
    }

    void reachCode()
    {
        open(Step::signIn());
        fake.script.push_back(FakeLoginActions::failing(Code::emailNotVerified));
        sheet->model().setEmail("kim@example.com");
        sheet->model().setPassword("secret99");
        sheet->model().submit();
        settle();
        ASSERT_EQ(sheet->model().page(), LoginSheetModel::Page::code);
    }

    // Whether any pixel of the image is within reach of `color`.
    static bool shows(const QImage& image, const QColor& color)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (test::near(image.pixelColor(x, y), color, 12))
                    return true;
        return false;
    }

    boost::asio::io_context context;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeLoginActions fake;
    std::unique_ptr<LoginSheetWidget> sheet;
};

TEST_F(LoginSheetWidgetTest, QRCodeDecodesToThePairingText)
{
    const std::string text = "quorvel-pair:1:" + std::string(65, 'x').replace(0, 20, "AbCdEfGhIjKlMnOpQrSt");
    fake.pairingCodes = { { "p1", text } };
    fake.script = { FakeLoginActions::success() };
    open(Step::qr(), { .isSignedIn = true });
    auto& image = sheet->qrImage();
    ASSERT_TRUE(image.matrix());
    test::TemporaryDirectory folder;
    const auto file = folder.path() / "qr.png";
    ASSERT_TRUE(test::grabbed(image).save(QString::fromStdString(file.string())));
    test::Subprocess zbar({ .arguments = { "/usr/bin/zbarimg", "--raw", "-q", file.string() }, .pipeOutput = true });
    const std::string decoded = zbar.readToEnd();
    EXPECT_EQ(zbar.wait(), 0);
    EXPECT_EQ(decoded, text + "\n");
}

TEST_F(LoginSheetWidgetTest, CodeRowMarksTheActiveCellAndDimsABlockedCode)
{
    reachCode();
    auto& row = sheet->codeRow();
    const QColor accent = QtTheme::color(ColorToken::accent);
    const QRect active = row.cellRect(0);
    const QImage typing = test::grabbed(row);
    EXPECT_TRUE(test::near(typing.pixelColor(active.center().x(), active.bottom()), accent));

    fake.script.push_back(FakeLoginActions::failing(Code::expiredCode));
    sheet->model().setCode("123456");
    settle();
    const QImage blocked = test::grabbed(row);
    const QColor underline = blocked.pixelColor(active.center().x(), active.bottom());
    const QColor background = blocked.pixelColor(active.center().x(), 1);
    const QColor quiet = QtTheme::color(ColorToken::quaternaryLabel);
    EXPECT_TRUE(test::near(underline, test::over(quiet, quiet.alphaF() * 0.5, background), 4))
        << underline.name().toStdString() << " over " << background.name().toStdString();
    EXPECT_FALSE(row.field().isEnabled());
}

TEST_F(LoginSheetWidgetTest, FailureLinesUseRedInk)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        open(Step::signUp());
        sheet->model().setEmail("kim@example.com");
        sheet->model().setPassword("short");
        sheet->model().setConfirm("short");
        sheet->model().submit();
        settle();
        EXPECT_TRUE(shows(test::grabbed(*sheet), QtTheme::color(ColorToken::redInk)));
    }
}

// The Apple button shows its symbol in the label's ink and the Google button its image in its own
// colours; a sign-in under way shows a progress mark at its button's trailing edge, and the
// titles stay as they are.
TEST_F(LoginSheetWidgetTest, TheProviderButtonsShowTheirSymbolsAndWorkUnderWayAMark)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        const std::string look = appearance == Appearance::light ? "light" : "dark";
        open(Step::signIn(), { .showsGoogle = true, .showsApple = true });
        sheet->show();
        settle();
        ASSERT_FALSE(sheet->appleButton().icon().isNull());
        ASSERT_FALSE(sheet->googleButton().icon().isNull());
        const QImage apple = test::grabbed(sheet->appleButton());
        EXPECT_TRUE(shows(apple, QtTheme::color(ColorToken::label))) << look;
        const QImage google = test::grabbed(sheet->googleButton());
        for (const char* color : { "#EA4335", "#FBBC05", "#34A853", "#4285F4" })
            EXPECT_TRUE(shows(google, QColor(color))) << look << " " << color;
        test::keepPicture(*sheet, "SIGN_IN_PICTURES", "sign-in-" + look);

        const QString title = sheet->googleButton().text();
        sheet->model().continueWith(SocialProvider::google);
        settle();
        EXPECT_EQ(fake.calls.back(), "google");
        EXPECT_EQ(sheet->googleButton().text(), title);
        EXPECT_TRUE(sheet->busyMark(sheet->googleButton()).isVisible());
        EXPECT_FALSE(sheet->busyMark(sheet->appleButton()).isVisible());
        EXPECT_FALSE(sheet->busyMark(sheet->primaryButton()).isVisible());
        test::keepPicture(*sheet, "SIGN_IN_PICTURES", "sign-in-google-busy-" + look);
        fake.settle(FakeLoginActions::failing(Code::googleFailed));
        settle();
        EXPECT_FALSE(sheet->busyMark(sheet->googleButton()).isVisible());

        sheet->model().setEmail("kim@example.com");
        sheet->model().setPassword("secret99");
        sheet->model().submit();
        settle();
        EXPECT_TRUE(sheet->busyMark(sheet->primaryButton()).isVisible());
        EXPECT_EQ(sheet->primaryButton().text().toStdString(), sheet->model().primaryTitle());
        fake.dropWaiting();
        settle();
    }
}

TEST_F(LoginSheetWidgetTest, EscapeClosesAndReturnSubmits)
{
    open(Step::signIn());
    QTest::keyClicks(&sheet->emailField(), "kim@example.com");
    QTest::keyClicks(&sheet->passwordField(), "secret99");
    QTest::keyClick(&sheet->passwordField(), Qt::Key_Return);
    settle();
    ASSERT_EQ(fake.calls, std::vector<std::string> { "signIn kim@example.com secret99" });
    QTest::keyClick(&sheet->passwordField(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(sheet->model().isClosed());
}

} // namespace
} // namespace quorvel
