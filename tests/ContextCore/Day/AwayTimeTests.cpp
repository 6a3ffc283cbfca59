#include "ContextCore/Day/AwayReturn.hpp"
#include "ContextCore/Day/AwayTime.hpp"

#include <gtest/gtest.h>

#include "tests/support/WallClock.hpp"

namespace quorvel {
namespace {

using Reason = AwayTime::Reason;

constexpr double minutes = 60;

class AwayTest : public testing::Test {
protected:
    Date at(int hour, int minute = 0, double second = 0) const { return clock(2026, 3, 5, hour, minute, second); }

    test::WallClock clock { "UTC" };
};

TEST_F(AwayTest, ThePeriodRunsFromTheFirstReasonToTheLast)
{
    AwayTime away;
    away.begin(Reason::screenLock, at(10));
    away.begin(Reason::displaySleep, at(10, 5));
    away.begin(Reason::screenLock, at(10, 7)); // again: the first start stays
    EXPECT_EQ(away.since, at(10));
    EXPECT_EQ(away.end(Reason::screenSaver, at(11)), std::nullopt); // never begun
    EXPECT_EQ(away.end(Reason::screenLock, at(11, 10)), std::nullopt);
    EXPECT_EQ(away.since, at(10));
    EXPECT_EQ(away.end(Reason::displaySleep, at(11, 12)), 72 * minutes);
    EXPECT_EQ(away, AwayTime());
    EXPECT_EQ(away.endAll(at(12)), std::nullopt);

    away.begin(Reason::sleep, at(13));
    away.begin(Reason::inactive, at(13, 1));
    EXPECT_EQ(away.endAll(at(13, 30)), 30 * minutes);
    EXPECT_EQ(away, AwayTime());
}

TEST_F(AwayTest, BackAtTheDeskWhenTheLastInputCameWellAfterLeaving)
{
    AwayTime away;
    EXPECT_FALSE(away.isBack(30, false, at(10, 5)));
    away.begin(Reason::screenSaver, at(10));
    struct Case {
        std::optional<double> idle;
        bool locked;
        Date now;
        bool back;
    };
    const Case cases[] {
        { 30, false, at(10, 5), true },
        { 59, false, at(10, 5), true },
        { 60, false, at(10, 5), false },
        { 290, false, at(10, 5), false },
        { 50, false, at(10, 1), false }, // 60 s since leaving is not more than 50 + 10
        { 49, false, at(10, 1), true },
        { 30, true, at(10, 5), false },
        { std::nullopt, false, at(10, 5), false },
    };
    for (const Case& backCase : cases)
        EXPECT_EQ(away.isBack(backCase.idle, backCase.locked, backCase.now), backCase.back)
            << backCase.idle.value_or(-1) << " " << backCase.locked;
}

TEST_F(AwayTest, DeskReturnAfterTheMinimum)
{
    for (const auto& [minimum, returned] :
        { std::pair<std::optional<double>, bool> { 60 * minutes, true }, { 72 * minutes, true },
            { 120 * minutes, false }, { std::nullopt, false } }) {
        AwayReturn away;
        away.begin(Reason::screenLock, at(10));
        away.begin(Reason::displaySleep, at(10, 5));
        EXPECT_FALSE(away.end(Reason::screenLock, at(11, 10), minimum));
        EXPECT_EQ(away.end(Reason::displaySleep, at(11, 12), minimum), returned);
        EXPECT_EQ(away, AwayReturn());
    }
}

TEST_F(AwayTest, ADeskReturnWhileTheAppIsInactiveIsReportedOnce)
{
    AwayReturn away;
    away.begin(Reason::inactive, at(9));
    away.begin(Reason::screenLock, at(10));
    EXPECT_TRUE(away.desk.since);
    EXPECT_TRUE(away.end(Reason::screenLock, at(11, 30), 60 * minutes));
    EXPECT_EQ(away.quorvel.reasons, std::set { Reason::inactive });
    EXPECT_EQ(away.quorvel.since, at(11, 30));
    EXPECT_FALSE(away.activate(at(11, 31), 60 * minutes));
}

TEST_F(AwayTest, ActivatingTheAppMeasuresItsOwnAbsence)
{
    AwayReturn away;
    away.begin(Reason::inactive, at(9));
    EXPECT_EQ(away.desk, AwayTime());
    EXPECT_TRUE(away.activate(at(10, 30), 60 * minutes));

    away.begin(Reason::inactive, at(11));
    EXPECT_FALSE(away.activate(at(11, 30), 60 * minutes));
    EXPECT_FALSE(away.activate(at(12), 60 * minutes)); // not away any more

    // A reason never begun answers no and changes nothing.
    away.begin(Reason::inactive, at(13));
    const AwayReturn before = away;
    EXPECT_FALSE(away.end(Reason::sleep, at(15), 60 * minutes));
    EXPECT_EQ(away, before);
}

} // namespace
} // namespace quorvel
