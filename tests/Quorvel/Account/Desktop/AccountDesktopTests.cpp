// The account page on a real X display with a window manager, driven by xdotool, against the
// fake account server and a real keyring: the far right end of the sign-out row opens the
// confirmation, a wrong password gives the field the focus back, and Escape during a running
// deletion closes the sheet and drops the request.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include "Quorvel/Account/AccountDeleteSheetWidget.hpp"
#include "Quorvel/Account/AccountSettingsWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "tests/Quorvel/Account/Desktop/AccountDesktopFixture.hpp"

namespace quorvel {
namespace {

class AccountDesktopTest : public test::AccountDesktopFixture {
protected:
    ~AccountDesktopTest() override
    {
        page.reset();
        QCoreApplication::processEvents();
    }

    void open(const std::shared_ptr<AccountStore>& store)
    {
        page = std::make_unique<AccountSettingsWidget>(LoginSheet::Environment {
            store, shared, clock, context.get_executor(), [] { return AppLanguage::Resolved::english; } });
        page->resize(560, 300);
        page->move(100, 100);
        page->show();
        ASSERT_TRUE(activate(*page));
    }

    // Opens the deletion sheet of the signed-in account and waits for its password field.
    AccountDeleteSheetWidget* openDeletion()
    {
        click(page->deleteRow(), QPoint(page->deleteRow().width() - 3, page->deleteRow().height() / 2));
        if (!settleUntil([&] { return page->shownSheet() != nullptr; }))
            return nullptr;
        auto* sheet = dynamic_cast<AccountDeleteSheetWidget*>(page->shownSheet());
        if (!sheet || !settleUntil([&] {
                return sheet->passwordField().isVisible() && QApplication::focusWidget() == &sheet->passwordField();
            }))
            return nullptr;
        return sheet;
    }

    std::unique_ptr<AccountSettingsWidget> page;
};

TEST_F(AccountDesktopTest, AClickAtTheFarRightOfTheSignOutRowOpensTheConfirmation)
{
    storeSignedIn();
    const auto store = startedStore();
    open(store);
    QPushButton& row = page->signOutRow();
    click(row, QPoint(row.width() - 3, row.height() / 2));
    ASSERT_TRUE(settleUntil([&] { return page->shownConfirmation() != nullptr; }));
    EXPECT_TRUE(store->account());
    key("Escape");
    ASSERT_TRUE(settleUntil([&] { return page->shownConfirmation() == nullptr; }));
    EXPECT_TRUE(store->account());
}

TEST_F(AccountDesktopTest, AfterAWrongPasswordTheFieldHasTheFocusAgain)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    run(store->signIn("kim@example.com", "password1"));
    open(store);
    auto* sheet = openDeletion();
    ASSERT_TRUE(sheet);
    type("wrong");
    ASSERT_TRUE(settleUntil([&] { return sheet->model().password() == "wrong"; }));
    DialogButtonWidget& confirm = *sheet->buttons().at(1);
    click(confirm, confirm.rect().center());
    ASSERT_TRUE(settleUntil([&] { return sheet->failureLine().isVisible(); }));
    EXPECT_TRUE(settleUntil([&] { return QApplication::focusWidget() == &sheet->passwordField(); }));
    EXPECT_TRUE(store->account());
}

TEST_F(AccountDesktopTest, EscapeDuringARunningDeletionDropsTheRequestAndKeepsTheAccount)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    run(store->signIn("kim@example.com", "password1"));
    open(store);
    auto* sheet = openDeletion();
    ASSERT_TRUE(sheet);
    type("password1");
    ASSERT_TRUE(settleUntil([&] { return sheet->model().password() == "password1"; }));
    server.script("POST", "v1/auth/delete-user", test::FakeAccountServer::Response::hanging());
    const std::size_t before = server.requests().size();
    DialogButtonWidget& confirm = *sheet->buttons().at(1);
    click(confirm, confirm.rect().center());
    ASSERT_TRUE(settleUntil([&] { return server.requests().size() > before; }));
    QPointer<QDialog> shown = sheet;
    key("Escape");
    ASSERT_TRUE(settleUntil([&] { return shown.isNull(); }));
    EXPECT_TRUE(store->account()) << "the cancelled deletion leaves the account as it was";
    ASSERT_TRUE(settleUntil([&] { return !server.abandonedRequests().empty(); })) << "the request is dropped";
    EXPECT_EQ(server.abandonedRequests()[0].target, "/v1/auth/delete-user");
}

} // namespace
} // namespace quorvel
