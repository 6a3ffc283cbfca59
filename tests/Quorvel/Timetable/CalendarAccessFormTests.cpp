#include "Quorvel/Timetable/CalendarAccessForm.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Status = CalendarConsent::Status;

TEST(CalendarAccessFormTests, KeepsEachAbsoluteCalendarPathOnce)
{
    CalendarAccessForm form;
    EXPECT_TRUE(form.addPath("/home/me/work.ics"));
    EXPECT_TRUE(form.addPath("/home/me/Calendars"));
    EXPECT_FALSE(form.addPath("/home/me/work.ics"));
    EXPECT_FALSE(form.addPath("relative.ics"));
    EXPECT_FALSE(form.addPath(""));
    form.removePath(0);
    form.removePath(5); // nothing there
    EXPECT_EQ(form.paths(), std::vector<std::string> { "/home/me/Calendars" });
}

TEST(CalendarAccessFormTests, ReadsTheUsersAddressesFromWhatWasTyped)
{
    const struct {
        std::string typed;
        std::vector<std::string> addresses;
    } cases[] = {
        { "", {} },
        { "  ,; ", {} },
        { "me@example.com", { "me@example.com" } },
        { "me@example.com, work@corp.example;\tme@example.com", { "me@example.com", "work@corp.example" } },
        { "MAILTO:me@example.com mailto:x@y.example", { "me@example.com", "x@y.example" } },
        { "not-an-address me@example.com mailto:", { "me@example.com" } },
    };
    for (const auto& item : cases) {
        CalendarAccessForm form;
        form.setAddressText(item.typed);
        EXPECT_EQ(form.addresses(), item.addresses) << item.typed;
    }
}

TEST(CalendarAccessFormTests, AllowingNeedsACalendarAndDecliningKeepsNothing)
{
    CalendarAccessForm form;
    form.setAddressText("me@example.com");
    EXPECT_FALSE(form.canAllow());
    EXPECT_EQ(form.allow(), std::nullopt);

    form.addPath("/home/me/work.ics");
    EXPECT_EQ(form.allow(), (CalendarConsent { Status::granted, { "/home/me/work.ics" }, { "me@example.com" } }));
    EXPECT_EQ(CalendarAccessForm::decline(), (CalendarConsent { Status::denied, {}, {} }));
}

} // namespace
} // namespace quorvel
