// The account page's rules over the real account store, the fake account server and a real keyring.
#include "Quorvel/Account/AccountSettingsModel.hpp"

#include "tests/Quorvel/Account/AccountFixture.hpp"

namespace quorvel {
namespace {

using SheetKind = AccountSettingsModel::Sheet::Kind;

class AccountSettingsModelTest : public test::AccountFixture {
};

TEST_F(AccountSettingsModelTest, ThePageShowsOnlyOnceLoadedAndFollowsTheStore)
{
    const auto store = makeStore();
    AccountSettingsModel page(store);
    int told = 0;
    page.onChange().add([&](const AccountSettingsModel&) { ++told; });
    EXPECT_FALSE(page.isVisible());
    store->start();
    run(store->restoring()->result());
    EXPECT_TRUE(page.isVisible());
    EXPECT_GT(told, 0);
    EXPECT_TRUE(page.showsSignInButtons());
    EXPECT_FALSE(page.showsAccountRows());
    EXPECT_EQ(page.email(), std::nullopt);

    server.addAccount("a.very.long.address.for.the.account.page@example.com", "password1");
    run(store->signIn("a.very.long.address.for.the.account.page@example.com", "password1"));
    EXPECT_FALSE(page.showsSignInButtons());
    EXPECT_TRUE(page.showsAccountRows());
    EXPECT_EQ(page.email(), "a.very.long.address.for.the.account.page@example.com");
}

TEST_F(AccountSettingsModelTest, EachSheetOpenedIsANewOneAtItsStep)
{
    const auto store = startedStore();
    AccountSettingsModel page(store);
    page.signIn();
    const auto first = page.sheet();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, SheetKind::login);
    EXPECT_EQ(first->step, LoginFlow::Step::signIn());
    page.sheetClosed();
    EXPECT_FALSE(page.sheet());

    page.signUp();
    ASSERT_TRUE(page.sheet());
    EXPECT_EQ(page.sheet()->step, LoginFlow::Step::signUp());
    EXPECT_NE(page.sheet()->presentation, first->presentation);
    page.sheetClosed();
    page.deleteAccount();
    EXPECT_EQ(page.sheet()->kind, SheetKind::remove);
}

TEST_F(AccountSettingsModelTest, TheSignOutRowOnlyAsksAndCancelKeepsTheAccount)
{
    storeSignedIn();
    const auto store = startedStore();
    AccountSettingsModel page(store);
    page.requestSignOut();
    EXPECT_TRUE(page.isConfirmingSignOut());
    EXPECT_TRUE(page.isSignedIn());
    page.cancelSignOut();
    EXPECT_FALSE(page.isConfirmingSignOut());
    EXPECT_TRUE(store->account());

    page.requestSignOut();
    page.confirmSignOut();
    EXPECT_FALSE(page.isConfirmingSignOut());
    EXPECT_FALSE(store->account());
    EXPECT_TRUE(page.showsSignInButtons());
    // The server is told in the background.
    EXPECT_TRUE(runUntil([&] {
        const auto requests = server.requests();
        return !requests.empty() && requests.back().target == "/v1/auth/sign-out";
    }));
}

TEST_F(AccountSettingsModelTest, WithoutAServerThePageShowsSignedOutAtOnce)
{
    const auto store = makeStore(std::nullopt);
    AccountSettingsModel page(store);
    store->start();
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(page.showsSignInButtons());
}

} // namespace
} // namespace quorvel
