// The account page over the store, against the fake account server and a real keyring: what it
// shows signed out and signed in, the sheets and the confirmation it opens, drawn offscreen.
#include <future>

#include <gmock/gmock.h>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"
#include "Quorvel/Account/AccountDeleteSheetWidget.hpp"
#include "Quorvel/Account/AccountSettingsWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Widgets/OneLineLabel.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/Quorvel/Account/AccountFixture.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using Page = LoginSheetModel::Page;

class AccountSettingsWidgetTest : public test::AccountFixture {
protected:
    ~AccountSettingsWidgetTest() override
    {
        page.reset();
        QCoreApplication::processEvents();
        QtTheme::apply(Appearance::light);
    }

    void open(const std::shared_ptr<AccountStore>& store, AppLanguage::Resolved language = AppLanguage::Resolved::english)
    {
        page = std::make_unique<AccountSettingsWidget>(
            LoginSheet::Environment { store, shared, clock, context.get_executor(), [language] { return language; } });
        page->resize(560, 300);
        page->show();
        settleUntil([] { return true; });
    }

    // Runs the main executor and Qt's events until the condition holds.
    bool settleUntil(const std::function<bool()>& condition)
    {
        return runUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // A click at the far right end of a row.
    static void clickFarRight(QWidget& row)
    {
        QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(row.width() - 3, row.height() / 2));
    }

    // The sign-out the store started tells the server from a task of its own: let it end before
    // the test does.
    bool serverToldOfSignOut(const std::shared_ptr<AccountStore>& store)
    {
        return settleUntil([&] { return store->client().use_count() == 1; });
    }

    void keep(const std::string& name) { test::keepPicture(*page, "ACCOUNT_PICTURES", name); }

    std::unique_ptr<AccountSettingsWidget> page;
};

TEST_F(AccountSettingsWidgetTest, ThePageShowsNothingUntilLoadedThenFollowsTheStore)
{
    const auto store = makeStore();
    open(store);
    EXPECT_FALSE(page->content().isVisible());
    EXPECT_FALSE(page->content().isEnabled());

    store->start();
    run(store->restoring()->result());
    settleUntil([] { return true; });
    EXPECT_TRUE(page->content().isVisible());
    EXPECT_EQ(page->detailLine().text(), "Not signed in");
    EXPECT_TRUE(page->signInButton().isVisible());
    EXPECT_TRUE(page->signUpButton().isVisible());
    EXPECT_FALSE(page->signOutRow().isVisible());
    EXPECT_FALSE(page->deleteRow().isVisible());

    const std::string email = "a-rather-long-address-for-the-row@subdomain.example-company.com";
    server.addAccount(email, "password1");
    run(store->signIn(email, "password1"));
    settleUntil([] { return true; });
    EXPECT_EQ(page->detailLine().text(), email);
    EXPECT_FALSE(page->signInButton().isVisible());
    EXPECT_TRUE(page->signOutRow().isVisible());
    EXPECT_TRUE(page->deleteRow().isVisible());
    EXPECT_EQ(page->signOutRow().width(), page->deleteRow().width()) << "rows span the whole width";
    EXPECT_GT(page->signOutRow().width(), page->width() / 2);
}

TEST_F(AccountSettingsWidgetTest, PagesAreDrawnSignedOutAndSignedInInBothAppearancesAndLanguages)
{
    const auto store = startedStore();
    const std::string email = "a-rather-long-address-for-the-row@subdomain.example-company.com";
    server.addAccount(email, "password1");
    for (const bool signedIn : { false, true }) {
        if (signedIn)
            run(store->signIn(email, "password1"));
        for (const auto appearance : { Appearance::light, Appearance::dark }) {
            for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
                QtTheme::apply(appearance);
                open(store, language);
                page->resize(440, 260);
                QCoreApplication::processEvents();
                const std::string name = std::string("page-") + (signedIn ? "in-" : "out-")
                    + (appearance == Appearance::light ? "light-" : "dark-")
                    + (language == AppLanguage::Resolved::english ? "en" : "ko");
                SCOPED_TRACE(name);
                keep(name);
                const QImage image = test::grabbed(*page);
                EXPECT_FALSE(image.isNull());
                EXPECT_LE(page->detailLine().height(), page->detailLine().sizeHint().height()) << "one line";
                if (signedIn) {
                    EXPECT_LT(page->detailLine().width(), page->detailLine().sizeHint().width())
                        << "the address is cut, not wrapped";
                }
            }
        }
    }
}

TEST_F(AccountSettingsWidgetTest, EachSignInButtonOpensAFreshSheetAtItsStep)
{
    const auto store = startedStore();
    open(store);
    page->signInButton().click();
    ASSERT_TRUE(settleUntil([&] { return page->shownSheet() != nullptr; }));
    auto* first = dynamic_cast<LoginSheetWidget*>(page->shownSheet());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->model().page(), Page::signIn);
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    first->model().setEmail("kim@example.com");
    first->reject();
    ASSERT_TRUE(settleUntil([&] { return !page->shownSheet() && !page->model().sheet(); }));

    page->signUpButton().click();
    ASSERT_TRUE(settleUntil([&] { return page->shownSheet() != nullptr; }));
    auto* second = dynamic_cast<LoginSheetWidget*>(page->shownSheet());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->model().page(), Page::signUp);
    EXPECT_EQ(second->model().flow().email(), "");
    EXPECT_EQ(second->emailField().text(), "");
}

TEST_F(AccountSettingsWidgetTest, TheSignOutRowAsksFirstAndOnlyTheConfirmationSignsOut)
{
    storeSignedIn();
    const auto store = startedStore();
    open(store);
    clickFarRight(page->signOutRow());
    ASSERT_TRUE(page->shownConfirmation());
    EXPECT_TRUE(store->account());
    page->shownConfirmation()->sheet().handle(DialogSheet::Key::escape);
    ASSERT_TRUE(settleUntil([&] { return !page->shownConfirmation(); }));
    EXPECT_TRUE(store->account()) << "cancelled";

    clickFarRight(page->signOutRow());
    ASSERT_TRUE(page->shownConfirmation());
    page->shownConfirmation()->sheet().press(1);
    ASSERT_TRUE(settleUntil([&] { return !page->shownConfirmation(); }));
    EXPECT_FALSE(store->account());
    EXPECT_TRUE(page->signInButton().isVisible());
    EXPECT_TRUE(serverToldOfSignOut(store));
}

TEST_F(AccountSettingsWidgetTest, TheDeleteRowOpensTheSheetThatRefocusesAfterAWrongPasswordAndDeletes)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    run(store->signIn("kim@example.com", "password1"));
    open(store);
    clickFarRight(page->deleteRow());
    ASSERT_TRUE(settleUntil([&] { return page->shownSheet() != nullptr; }));
    auto* sheet = dynamic_cast<AccountDeleteSheetWidget*>(page->shownSheet());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(settleUntil([&] { return sheet->model().confirmation() == AccountDeleteModel::Confirmation::password; }));

    QTest::keyClicks(&sheet->passwordField(), "wrong one");
    sheet->buttons().at(1)->click();
    ASSERT_TRUE(settleUntil([&] { return sheet->failureLine().isVisible(); }));
    EXPECT_EQ(sheet->focusWidget(), &sheet->passwordField());
    EXPECT_TRUE(store->account());

    QPointer<QDialog> shown = sheet;
    sheet->passwordField().clear();
    QTest::keyClicks(&sheet->passwordField(), "password1");
    EXPECT_FALSE(sheet->failureLine().isVisible());
    sheet->buttons().at(1)->click();
    ASSERT_TRUE(settleUntil([&] { return shown.isNull(); }));
    EXPECT_FALSE(store->account());
    EXPECT_FALSE(server.hasAccount("kim@example.com"));
    EXPECT_FALSE(page->model().sheet());
}

TEST_F(AccountSettingsWidgetTest, EscapeDuringADeletionClosesTheSheetAndKeepsTheAccount)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    run(store->signIn("kim@example.com", "password1"));
    open(store);
    page->deleteRow().click();
    ASSERT_TRUE(settleUntil([&] { return page->shownSheet() != nullptr; }));
    auto* sheet = dynamic_cast<AccountDeleteSheetWidget*>(page->shownSheet());
    ASSERT_TRUE(settleUntil([&] { return sheet->model().confirmation() == AccountDeleteModel::Confirmation::password; }));
    QTest::keyClicks(&sheet->passwordField(), "password1");
    // Not answered before the sheet is gone.
    std::promise<void> answer;
    server.holdNext("POST", "v1/auth/delete-user", answer.get_future().share());
    const std::size_t before = server.requests().size();
    sheet->buttons().at(1)->click();
    ASSERT_TRUE(settleUntil([&] { return server.requests().size() > before; }));
    QPointer<QDialog> shown = sheet;
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(settleUntil([&] { return shown.isNull(); }));
    EXPECT_TRUE(store->account()) << "a cancelled deletion leaves the account as it was";
    EXPECT_FALSE(page->model().sheet());
}

} // namespace
} // namespace quorvel
