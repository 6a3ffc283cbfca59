// The sign-in sheet presented over the account store: its buttons and state come from the store,
// it follows the store while open, holds capture on the QR page and goes away when closed.
#include <gmock/gmock.h>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "CapturePolicy/CaptureSettings.hpp"
#include "Quorvel/Account/SignIn/LoginSheet.hpp"
#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"
#include "tests/Quorvel/Account/AccountFixture.hpp"

namespace quorvel {
namespace {

using Page = LoginSheetModel::Page;

class LoginSheetPresentationTest : public test::AccountFixture {
protected:
    LoginSheetWidget* present(const std::shared_ptr<AccountStore>& store, LoginFlow::Step step)
    {
        auto* sheet = LoginSheet::present(step, &window,
            { store, shared, clock, context.get_executor(), [] { return AppLanguage::Resolved::english; } });
        settleUntil([] { return true; });
        return sheet;
    }

    // Runs the main executor and Qt's events until the condition holds.
    bool settleUntil(const std::function<bool()>& condition)
    {
        return runUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    bool captureHeld() const { return CaptureSettings::isCaptureHeld(*shared, clock->now()); }

    QWidget window;
};

TEST_F(LoginSheetPresentationTest, TheSheetShowsWhatTheStoreOffersAndClosesWhenSignedInElsewhere)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    store->rememberLoginMethod(LoginMethod::google);
    QPointer<LoginSheetWidget> sheet = present(store, LoginFlow::Step::signIn());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), &window);
    EXPECT_EQ(sheet->model().page(), Page::signIn);
    const auto rows = sheet->model().providerRows();
    ASSERT_EQ(rows.size(), 1u) << "a Google client id and no Apple settings";
    EXPECT_EQ(rows[0].provider, SocialProvider::google);
    EXPECT_TRUE(rows[0].showsBadge);

    // Signed in by other means while the sheet is idle: it closes and goes away.
    run(store->signIn("kim@example.com", "password1"));
    EXPECT_TRUE(settleUntil([&] { return sheet.isNull(); }));
}

TEST_F(LoginSheetPresentationTest, TheSheetSignsInThroughTheStore)
{
    server.addAccount("kim@example.com", "password1");
    const auto store = startedStore();
    QPointer<LoginSheetWidget> sheet = present(store, LoginFlow::Step::signIn());
    sheet->model().setEmail("kim@example.com");
    sheet->model().setPassword("password1");
    sheet->model().submit();
    EXPECT_TRUE(settleUntil([&] { return sheet.isNull(); }));
    ASSERT_TRUE(store->account());
    EXPECT_EQ(store->account()->session.email, "kim@example.com");
}

TEST_F(LoginSheetPresentationTest, TheQRPageHoldsCaptureShowsTheStoresPairingAndReleasesOnClose)
{
    storeSignedIn();
    const auto store = startedStore();
    QPointer<LoginSheetWidget> sheet = present(store, LoginFlow::Step::qr());
    EXPECT_TRUE(captureHeld());
    ASSERT_TRUE(settleUntil([&] { return sheet->model().qrArea().kind == LoginSheetModel::QRArea::Kind::code; }));
    ASSERT_EQ(server.pairings().size(), 1u);
    EXPECT_EQ(server.pairings()[0].email, store->account()->session.email);
    EXPECT_EQ(sheet->model().qrArea().text, sheet->model().flow().qrStatus().pairing->qrString);

    sheet->reject(); // Escape
    EXPECT_TRUE(settleUntil([&] { return sheet.isNull(); }));
    EXPECT_FALSE(captureHeld());
    EXPECT_FALSE(shared->object(std::string(CaptureSettings::captureHeldUntilKey)));
}

TEST_F(LoginSheetPresentationTest, OnTheQRPageASignOutClosesTheSheet)
{
    storeSignedIn();
    const auto store = startedStore();
    QPointer<LoginSheetWidget> sheet = present(store, LoginFlow::Step::qr());
    // The local half of a sign-out; the server half would outlive the test.
    store->clearLocalSession();
    EXPECT_TRUE(settleUntil([&] { return sheet.isNull(); }));
    EXPECT_FALSE(captureHeld());
}

} // namespace
} // namespace quorvel
