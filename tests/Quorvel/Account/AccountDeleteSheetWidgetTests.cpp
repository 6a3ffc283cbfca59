// The deletion sheet drawn on the offscreen platform over scripted operations: what each
// confirmation shows, the failure in red ink, and the buttons while a deletion runs.

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "Quorvel/Account/AccountDeleteSheetWidget.hpp"
#include "Foundation/OneShot.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

using Confirmation = AccountDeleteModel::Confirmation;
using Code = AccountFailure::Code;

// Keeps a picture of each drawing for a look by eye: ACCOUNT_PICTURES names a folder.
void keep(QWidget& widget, const std::string& name)
{
    test::keepPicture(widget, "ACCOUNT_PICTURES", name);
}

bool shows(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test::near(image.pixelColor(x, y), color, 12))
                return true;
    return false;
}

class AccountDeleteSheetWidgetTest : public testing::Test {
protected:
    ~AccountDeleteSheetWidgetTest() override
    {
        sheet.reset();
        waiting.clear();
        settle();
        QtTheme::apply(Appearance::light);
    }

    // A sheet whose login methods come back as `methods`, or fail with `loadFailure`; deletions
    // fail with `deleteFailure`, or wait forever while `deletionWaits`.
    void open(std::set<LoginMethod> methods, AppLanguage::Resolved language = AppLanguage::Resolved::english)
    {
        AccountDeleteModel::Operations operations;
        operations.loadLoginMethods = [this, methods](CancellationToken) -> boost::asio::awaitable<std::set<LoginMethod>> {
            if (loadFailure)
                throw AccountFailure(*loadFailure);
            co_return methods;
        };
        const auto deletion = [this](CancellationToken cancel) -> boost::asio::awaitable<void> {
            ++deletions;
            if (deletionWaits) {
                co_await awaitOneShot<void>([this](OneShot<void> shot) { waiting.push_back(shot); }, cancel);
            }
            throw AccountFailure(deleteFailure);
        };
        operations.deleteWithPassword = [deletion](std::string, CancellationToken cancel) { return deletion(cancel); };
        operations.deleteWithGoogle = deletion;
        operations.deleteWithApple = deletion;
        sheet = std::make_unique<AccountDeleteSheetWidget>(operations, context.get_executor(), language);
        sheet->show();
        settle();
    }

    void settle()
    {
        test::runReady(context);
        QCoreApplication::processEvents();
        test::runReady(context);
        QCoreApplication::processEvents();
    }

    DialogButtonWidget& cancelButton() { return *sheet->buttons().at(0); }
    DialogButtonWidget& confirmButton() { return *sheet->buttons().at(1); }

    boost::asio::io_context context;
    std::unique_ptr<AccountDeleteSheetWidget> sheet;
    std::optional<Code> loadFailure;
    Code deleteFailure = Code::wrongPassword;
    bool deletionWaits = false;
    int deletions = 0;
    std::vector<OneShot<void>> waiting;
};

TEST_F(AccountDeleteSheetWidgetTest, EachConfirmationDrawsItsContentInBothAppearancesAndLanguages)
{
    struct Case {
        const char* name;
        std::set<LoginMethod> methods;
        std::optional<Code> loadFailure;
        Confirmation confirmation;
        const char* confirmTitle;
    };
    const Case cases[] = {
        { "password", { LoginMethod::password, LoginMethod::google }, std::nullopt, Confirmation::password,
            "Delete Account" },
        { "google", { LoginMethod::google, LoginMethod::apple }, std::nullopt, Confirmation::google,
            "Confirm with Google" },
        { "apple", { LoginMethod::apple }, std::nullopt, Confirmation::apple, "Confirm with Apple" },
        { "failed", {}, Code::offline, Confirmation::failed, "Delete Account" },
    };
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        const std::string look = appearance == Appearance::light ? "light" : "dark";
        for (const auto& [name, methods, failure, confirmation, confirmTitle] : cases) {
            SCOPED_TRACE(std::string(name) + " " + look);
            loadFailure = failure;
            open(methods);
            ASSERT_EQ(sheet->model().confirmation(), confirmation);
            EXPECT_EQ(sheet->passwordField().isVisible(), confirmation == Confirmation::password);
            EXPECT_EQ(sheet->passwordField().echoMode(), QLineEdit::Password);
            EXPECT_EQ(confirmButton().text().toStdString(), confirmTitle);
            EXPECT_FALSE(confirmButton().isEnabled() && confirmation == Confirmation::failed);
            EXPECT_EQ(sheet->failureLine().isVisible(), confirmation == Confirmation::failed);
            if (confirmation == Confirmation::failed) {
                EXPECT_TRUE(shows(test::grabbed(*sheet), QtTheme::color(ColorToken::redInk)));
            }
            keep(*sheet, "delete-" + std::string(name) + "-" + look);
        }
        loadFailure.reset();
        open({ LoginMethod::google }, AppLanguage::Resolved::korean);
        EXPECT_EQ(confirmButton().text().toStdString(), "Google로 확인");
        keep(*sheet, "delete-google-korean-" + look);
    }
}

TEST_F(AccountDeleteSheetWidgetTest, TheLoadingSheetShowsProgressAndOnlyCancel)
{
    sheet = std::make_unique<AccountDeleteSheetWidget>(AccountDeleteModel::Operations {}, context.get_executor(),
        AppLanguage::Resolved::english);
    EXPECT_EQ(sheet->model().confirmation(), Confirmation::loading);
    EXPECT_FALSE(sheet->passwordField().isVisibleTo(sheet.get()));
    EXPECT_TRUE(cancelButton().isEnabled());
    EXPECT_FALSE(confirmButton().isEnabled());
    keep(*sheet, "delete-loading");
}

TEST_F(AccountDeleteSheetWidgetTest, AWrongPasswordShowsInRedRefocusesTheFieldAndTheFirstEditClearsIt)
{
    open({ LoginMethod::password });
    EXPECT_FALSE(confirmButton().isEnabled());
    sheet->passwordField().setText("   ");
    Q_EMIT sheet->passwordField().textEdited("   ");
    EXPECT_TRUE(confirmButton().isEnabled()) << "spaces count";
    sheet->passwordField().setFocus();
    sheet->passwordField().clearFocus();

    confirmButton().click();
    settle();
    EXPECT_EQ(deletions, 1);
    ASSERT_TRUE(sheet->failureLine().isVisible());
    EXPECT_EQ(sheet->failureLine().text().toStdString(), AccountFailure(Code::wrongPassword).message(AppLanguage::Resolved::english));
    EXPECT_EQ(sheet->focusWidget(), &sheet->passwordField());
    EXPECT_TRUE(shows(test::grabbed(*sheet), QtTheme::color(ColorToken::redInk)));
    keep(*sheet, "delete-wrong-password");

    Q_EMIT sheet->passwordField().textEdited("   ");
    EXPECT_TRUE(sheet->failureLine().isVisible()) << "the same text pasted again";
    Q_EMIT sheet->passwordField().textEdited("    ");
    EXPECT_FALSE(sheet->failureLine().isVisible());
}

TEST_F(AccountDeleteSheetWidgetTest, WhileDeletingEverythingWaitsAndEscapeStillClosesAndCancels)
{
    deletionWaits = true;
    open({ LoginMethod::google });
    confirmButton().click();
    settle();
    EXPECT_TRUE(sheet->model().isSending());
    EXPECT_FALSE(cancelButton().isEnabled());
    EXPECT_FALSE(confirmButton().isEnabled());
    keep(*sheet, "delete-sending");

    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->model().isSending()) << "the cancelled deletion leaves the sheet idle";
    EXPECT_EQ(deletions, 1);
}

} // namespace
} // namespace quorvel
