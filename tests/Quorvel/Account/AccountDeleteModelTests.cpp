// The deletion sheet's rules over operations the test answers by hand.
#include "Quorvel/Account/AccountDeleteModel.hpp"

#include <deque>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "Foundation/OneShot.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel {
namespace {

using Code = AccountFailure::Code;
using Confirmation = AccountDeleteModel::Confirmation;
using Status = AccountDeleteModel::Status;

// Operations that wait until the test answers them, in the order they were called.
class HeldOperations {
public:
    AccountDeleteModel::Operations operations()
    {
        return {
            [this](CancellationToken cancel) -> boost::asio::awaitable<std::set<LoginMethod>> {
                calls.push_back("load");
                co_return co_await awaitOneShot<std::set<LoginMethod>>(
                    [this](OneShot<std::set<LoginMethod>> shot) { loads.push_back(shot); }, cancel);
            },
            [this](std::string password, CancellationToken cancel) { return hold("password " + password, cancel); },
            [this](CancellationToken cancel) { return hold("google", cancel); },
            [this](CancellationToken cancel) { return hold("apple", cancel); },
        };
    }

    std::vector<std::string> calls;
    std::deque<OneShot<std::set<LoginMethod>>> loads;
    std::deque<OneShot<void>> deletions;

private:
    boost::asio::awaitable<void> hold(std::string call, CancellationToken cancel)
    {
        calls.push_back(std::move(call));
        co_await awaitOneShot<void>([this](OneShot<void> shot) { deletions.push_back(shot); }, cancel);
    }
};

class AccountDeleteModelTest : public testing::Test {
protected:
    std::shared_ptr<AccountDeleteModel> shownModel(std::optional<std::set<LoginMethod>> methods)
    {
        auto model = AccountDeleteModel::make(held.operations(), [this] { ++dismissals; }, context.get_executor());
        model->appear();
        settle();
        if (methods) {
            held.loads.front().resume(*methods);
            held.loads.pop_front();
            settle();
        }
        return model;
    }
    void settle() { test::runReady(context); }
    void failDeletion(Code code)
    {
        held.deletions.front().fail(std::make_exception_ptr(AccountFailure(code)));
        held.deletions.pop_front();
        settle();
    }

    boost::asio::io_context context;
    HeldOperations held;
    int dismissals = 0;
};

TEST_F(AccountDeleteModelTest, TheMethodsChooseTheConfirmation)
{
    struct Case {
        std::set<LoginMethod> methods;
        Confirmation confirmation;
        std::string_view title;
    };
    for (const auto& [methods, confirmation, title] : {
             Case { { LoginMethod::password, LoginMethod::google }, Confirmation::password, "accountDeleteConfirm" },
             Case { { LoginMethod::google, LoginMethod::apple }, Confirmation::google, "accountDeleteWithGoogle" },
             Case { { LoginMethod::apple }, Confirmation::apple, "accountDeleteWithApple" },
             Case { {}, Confirmation::password, "accountDeleteConfirm" },
         }) {
        const auto model = shownModel(methods);
        EXPECT_EQ(model->confirmation(), confirmation);
        EXPECT_EQ(model->confirmTitle(), title);
        EXPECT_EQ(model->canConfirm(), confirmation != Confirmation::password);
    }
}

TEST_F(AccountDeleteModelTest, WhileLoadingNothingCanBeConfirmedAndAFailureLeavesOnlyCancel)
{
    const auto model = shownModel(std::nullopt);
    EXPECT_EQ(model->confirmation(), Confirmation::loading);
    EXPECT_FALSE(model->canConfirm());
    model->appear(); // shown again while loading: still one load
    settle();
    EXPECT_EQ(held.calls, std::vector<std::string> { "load" });

    held.loads.front().fail(std::make_exception_ptr(AccountFailure(Code::offline)));
    settle();
    EXPECT_EQ(model->confirmation(), Confirmation::failed);
    EXPECT_EQ(model->shownFailure(), AccountFailure(Code::offline));
    EXPECT_FALSE(model->canConfirm());
    EXPECT_EQ(model->confirmTitle(), "accountDeleteConfirm");
    model->confirm();
    EXPECT_EQ(held.calls.size(), 1u);
    EXPECT_EQ(dismissals, 0);
}

TEST_F(AccountDeleteModelTest, UnauthorizedWhileLoadingOrDeletingClosesTheSheet)
{
    const auto loading = shownModel(std::nullopt);
    held.loads.front().fail(std::make_exception_ptr(AccountFailure(Code::unauthorized)));
    held.loads.pop_front();
    settle();
    EXPECT_EQ(dismissals, 1);

    const auto deleting = shownModel(std::set { LoginMethod::google });
    deleting->confirm();
    settle();
    failDeletion(Code::unauthorized);
    EXPECT_EQ(dismissals, 2);
}

TEST_F(AccountDeleteModelTest, APasswordOfSpacesCanBeSentAndAFailureClearsOnTheFirstDifferentEdit)
{
    const auto model = shownModel(std::set { LoginMethod::password });
    EXPECT_TRUE(model->takePasswordFocus()) << "the field takes the focus when it first shows";
    EXPECT_FALSE(model->takePasswordFocus());
    model->setPassword("   ");
    EXPECT_TRUE(model->canConfirm());

    model->confirm();
    settle();
    EXPECT_EQ(held.calls.back(), "password    ");
    EXPECT_TRUE(model->isSending());
    EXPECT_FALSE(model->canConfirm());
    model->confirm();
    settle();
    EXPECT_EQ(held.deletions.size(), 1u) << "no second deletion while one runs";

    failDeletion(Code::wrongPassword);
    EXPECT_EQ(model->status(), Status::failed(AccountFailure(Code::wrongPassword)));
    EXPECT_EQ(model->shownFailure(), AccountFailure(Code::wrongPassword));
    EXPECT_TRUE(model->takePasswordFocus()) << "the field takes the focus again after a failed attempt";
    EXPECT_TRUE(model->canConfirm());

    model->setPassword("   "); // the same text pasted over it
    EXPECT_EQ(model->shownFailure(), AccountFailure(Code::wrongPassword));
    model->setPassword("   x");
    EXPECT_EQ(model->status(), Status::idle());
    EXPECT_EQ(dismissals, 0);

    model->confirm();
    settle();
    held.deletions.front().resume();
    settle();
    EXPECT_EQ(dismissals, 1);
}

TEST_F(AccountDeleteModelTest, ClosingTheSheetCancelsTheDeletionAndOtherErrorsCountAsServer)
{
    const auto model = shownModel(std::set { LoginMethod::apple });
    model->confirm();
    settle();
    EXPECT_EQ(held.calls.back(), "apple");
    model->disappear();
    settle();
    EXPECT_EQ(model->status(), Status::idle());
    EXPECT_EQ(dismissals, 0);

    model->confirm();
    settle();
    held.deletions.back().fail(std::make_exception_ptr(std::runtime_error("no route")));
    settle();
    EXPECT_EQ(model->status(), Status::failed(AccountFailure(Code::server)));
    EXPECT_FALSE(model->takePasswordFocus()) << "no password field to focus";
}

} // namespace
} // namespace quorvel
