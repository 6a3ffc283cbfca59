#include "QuorvelHelper/Recording/CalendarDayChange.hpp"

#include "Platform/Session/SystemTimeChanges.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"
#include "tests/QuorvelHelper/Recording/SettableWallClock.hpp"

namespace quorvel::test {
namespace {

// A day change on the helper fixture's clock (Friday 2025-03-14 10:00 UTC) in a calendar whose
// zone the test changes.
class CalendarDayChangeTest : public HelperTest {
protected:
    void setClock(Date wall)
    {
        wallClock->setNow(wall);
        center->post(SystemTimeChanges::clockDidChangeNotification);
        settle();
    }
    void setZone(std::string identifier)
    {
        zoneIdentifier = std::move(identifier);
        center->post(SystemTimeChanges::timeZoneDidChangeNotification);
        settle();
    }

    std::shared_ptr<SettableWallClock> wallClock = std::make_shared<SettableWallClock>(clock);
    std::string zoneIdentifier = "UTC";
    int changes = 0;
    CalendarDayChange dayChange { wallClock, [this] { return AppCalendar("en_US", zoneIdentifier); }, center, main,
        [this] { ++changes; } };
};

TEST_F(CalendarDayChangeTest, AClockSetWithinTheDayAimsAtItsNewMidnight)
{
    setClock(at(13 * 3600)); // 23:00
    EXPECT_EQ(changes, 0);
    advance(3599);
    EXPECT_EQ(changes, 0);
    advance(1);
    EXPECT_EQ(changes, 1);
    advance(24 * 3600);
    EXPECT_EQ(changes, 2);
}

TEST_F(CalendarDayChangeTest, AClockSetIntoAnotherDayIsAChangeAtOnce)
{
    setClock(at(2 * 24 * 3600)); // Sunday 10:00
    EXPECT_EQ(changes, 1);
    setClock(at(2 * 24 * 3600 + 60)); // the same day
    EXPECT_EQ(changes, 1);
    setClock(at(0)); // back to Friday
    EXPECT_EQ(changes, 2);
}

TEST_F(CalendarDayChangeTest, AZoneChangeAimsAtTheNewZonesMidnight)
{
    setZone("Asia/Seoul"); // 19:00 on the same date
    EXPECT_EQ(changes, 0);
    advance(5 * 3600 - 1);
    EXPECT_EQ(changes, 0);
    advance(1);
    EXPECT_EQ(changes, 1);
    setZone("America/Los_Angeles"); // back to 08:00 on Friday
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace quorvel::test
