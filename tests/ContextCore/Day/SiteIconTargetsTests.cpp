#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Day/SiteIconTargets.hpp"

namespace quorvel {
namespace {

using SiteIconTargets::Host;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr double week = SiteIconTargets::retryInterval;
const Date now(1'800'000'000);

HostRecord host(
    const std::string& name, std::optional<Bytes> icon = std::nullopt, std::optional<Date> checkedAt = std::nullopt)
{
    return { name, std::move(icon), checkedAt };
}

bool any(std::string_view)
{
    return true;
}

TEST(SiteIconTargets, HostsWithoutIconsNotCheckedWithinAWeekAscendingByID)
{
    const std::map<std::int64_t, HostRecord> hosts {
        { 9, host("nine.com") },
        { 3, host("three.com", std::nullopt, now.adding(-week)) },
        { 5, host("five.com", std::nullopt, now.adding(-week + 1)) },
        { 4, host("four.com", Bytes {}, now.adding(-2 * week)) },
        { 6, host("six.com", std::nullopt, now.adding(-2 * week)) },
    };
    std::vector<std::string> asked;
    const auto wanted = [&](std::string_view name) {
        asked.emplace_back(name);
        return name != "six.com";
    };
    EXPECT_THAT(
        SiteIconTargets::hosts(hosts, now, wanted), ElementsAre(Host { 3, "three.com" }, Host { 9, "nine.com" }));
    // The predicate is not asked for hosts that already failed.
    EXPECT_THAT(asked, ElementsAre("three.com", "six.com", "nine.com"));
    EXPECT_THAT(SiteIconTargets::hosts({}, now, any), IsEmpty());
}

TEST(SiteIconTargets, AttemptsHoldBackForAWeekUntilForgotten)
{
    SiteIconTargets::Attempts attempts;
    const std::vector<Host> hosts { { 9, "nine.com" }, { 3, "three.com" } };
    EXPECT_THAT(attempts.take(hosts, now), ElementsAre(Host { 9, "nine.com" }, Host { 3, "three.com" }));
    EXPECT_THAT(attempts.take(hosts, now.adding(week - 1)), IsEmpty());
    attempts.forget(3);
    EXPECT_THAT(attempts.take(hosts, now.adding(10)), ElementsAre(Host { 3, "three.com" }));
    EXPECT_THAT(attempts.take(hosts, now.adding(week)), ElementsAre(Host { 9, "nine.com" }));
    EXPECT_THAT(attempts.take({}, now), IsEmpty());
}

} // namespace
} // namespace quorvel
