#include "Quorvel/App/AppInstance.hpp"

#include <gtest/gtest.h>

#include "Platform/SignIn/BrowserCallbacks.hpp"

namespace quorvel {
namespace {

TEST(AppInstance, EachInstallationHasANameOfItsOwnThatTheBusTakes)
{
    const auto first = AppInstance::busName("co.brenlow.quorvel.relay./opt/Quorvel");
    EXPECT_EQ(first, AppInstance::busName("co.brenlow.quorvel.relay./opt/Quorvel"));
    EXPECT_NE(first, AppInstance::busName("co.brenlow.quorvel.relay./home/a/Quorvel copy"));
    EXPECT_TRUE(first.starts_with("co.brenlow.quorvel.Instance.c"));
    EXPECT_EQ(first.size(), std::string("co.brenlow.quorvel.Instance.c").size() + 16);
    EXPECT_EQ(
        first.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._"), std::string::npos);
}

TEST(AppInstance, ALaterStartHandsOverItsContextOrNothing)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases {
        { { "quorvel", "--show-context=7" }, "7" },
        { { "quorvel", "--show-context=+42", "--show-context=9" }, "42" },
        { { "quorvel", "--show-context=x" }, "" },
        { { "quorvel" }, "" },
        { { "quorvel", "--show-context=7", "quorvel-apple:done?state=s&id_token=t" },
            "quorvel-apple:done?state=s&id_token=t" },
        { { "quorvel", "QUORVEL-APPLE:done" }, "QUORVEL-APPLE:done" },
        { { "quorvel-apple:done", "quorvel-other:done" }, "" },
    };
    for (const auto& [arguments, request] : cases)
        EXPECT_EQ(AppInstance::request(arguments), request) << arguments.back();
}

TEST(AppInstance, ACallbackAddressGoesToTheWaitingSignInAndAnythingElseIsAContext)
{
    const auto callbacks = std::make_shared<BrowserCallbacks>();
    std::vector<std::string> shown;
    const auto show = [&shown](const std::string& context) { shown.push_back(context); };
    AppInstance::take("quorvel-apple:done?state=early", *callbacks, show);
    std::vector<std::string> received;
    const auto expectation
        = callbacks->expect("quorvel-apple", [&received](std::string url) { received.push_back(std::move(url)); });
    AppInstance::take("7", *callbacks, show);
    AppInstance::take("", *callbacks, show);
    AppInstance::take("quorvel-apple:done?state=s", *callbacks, show);
    AppInstance::take("quorvel-apple:done?state=again", *callbacks, show);
    EXPECT_EQ(shown, (std::vector<std::string> { "7", "" }));
    EXPECT_EQ(received, std::vector<std::string> { "quorvel-apple:done?state=s" });
}

} // namespace
} // namespace quorvel
