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
    EXPECT_EQ(form.paths(), (std::vector<std::string> { "/home/me/work.ics", "/home/me/Calendars" }));
}

TEST(CalendarAccessFormTests, RemovesOnlyTheChosenCalendar)
{
    CalendarAccessForm form;
    form.addPath("/home/me/work.ics");
    form.addPath("/home/me/Calendars");
    EXPECT_FALSE(form.canRemove()); // nothing chosen yet
    form.removeSelected();
    EXPECT_EQ(form.paths().size(), 2u);

    form.select(5); // past the list
    EXPECT_FALSE(form.canRemove());
    form.select(0);
    EXPECT_TRUE(form.canRemove());
    form.removeSelected();
    EXPECT_EQ(form.paths(), std::vector<std::string> { "/home/me/Calendars" });
    EXPECT_FALSE(form.canRemove()); // the removed one was the chosen one
    form.select(std::nullopt);
    EXPECT_EQ(form.selected(), std::nullopt);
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
