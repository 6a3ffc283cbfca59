#include "ContextCore/Notes/ContextNoteRules.hpp"

#include "Foundation/AppCalendar.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto english = AppLanguage::Resolved::english;
constexpr auto korean = AppLanguage::Resolved::korean;

Date at(const AppCalendar& calendar, int month, int day, int hour, int minute)
{
    return *calendar.date({ 2025, month, day, hour, minute, 0 });
}

TEST(ContextNoteRules, NormalizedTextTrimsBothEndsOnly)
{
    EXPECT_EQ(ContextNoteRules::normalizedText(""), std::nullopt);
    EXPECT_EQ(ContextNoteRules::normalizedText(" \t\n \r\n"), std::nullopt);
    EXPECT_EQ(ContextNoteRules::normalizedText("\u00A0\u2028\u0085\u3000\v\f"), std::nullopt);
    EXPECT_EQ(ContextNoteRules::normalizedText("  first\n\n\n  second line \t\n"), "first\n\n\n  second line");
    EXPECT_EQ(ContextNoteRules::normalizedText("\u00A0word\u2029"), "word");
}

TEST(ContextNoteRules, AgentNamePrefersTheTrimmedTitleThenTheName)
{
    EXPECT_EQ(ContextNoteRules::agentName("  Claude Desktop ", "claude-ai"), "Claude Desktop");
    EXPECT_EQ(ContextNoteRules::agentName("   ", "  codex-mcp-client \n"), "codex-mcp-client");
    EXPECT_EQ(ContextNoteRules::agentName(std::nullopt, "Cursor"), "Cursor");
    EXPECT_EQ(ContextNoteRules::agentName(std::nullopt, std::nullopt), "MCP");
    EXPECT_EQ(ContextNoteRules::agentName("", " \t"), "MCP");
}

TEST(ContextNoteRules, MaxLengthCountsCharactersNotBytes)
{
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one character, 18 bytes
    std::string text(9999, 'a');
    EXPECT_TRUE(ContextNoteRules::isWithinMaxLength(text + family));
    EXPECT_TRUE(ContextNoteRules::isWithinMaxLength(text + "e\u0301"));
    EXPECT_FALSE(ContextNoteRules::isWithinMaxLength(text + family + "a"));
}

TEST(ContextNoteRules, RecordsCompareAllFieldsAndTellAnEmptyAgentFromNone)
{
    const ContextNoteRecord note { 7, 3, "Plan", Date(1000.5), std::nullopt };
    ContextNoteRecord other = note;
    EXPECT_EQ(note, other);
    other.agent = "";
    EXPECT_NE(note, other);
    other = note;
    other.createdAt = Date(1000.5000001);
    EXPECT_NE(note, other);
}

TEST(ContextNoteRules, StampShowsTheClockOnTheSameCalendarDay)
{
    const AppCalendar calendar("en_US", "Europe/Berlin");
    const Date now = at(calendar, 6, 10, 14, 30);
    EXPECT_EQ(ContextNoteRules::stamp(at(calendar, 6, 10, 0, 0), now, calendar, english), "00:00");
    EXPECT_EQ(ContextNoteRules::stamp(at(calendar, 6, 10, 23, 59), now, calendar, korean), "23:59");
    EXPECT_EQ(ContextNoteRules::stamp(at(calendar, 6, 10, 9, 5), now, calendar, english), "09:05");
}

TEST(ContextNoteRules, StampOfAnotherDayCarriesMonthDayAndClock)
{
    const AppCalendar calendar("ko_KR", "Asia/Seoul");
    const Date now = at(calendar, 6, 10, 0, 10);
    EXPECT_EQ(ContextNoteRules::stamp(at(calendar, 3, 5, 7, 3), now, calendar, english), "3/5 07:03");
    EXPECT_EQ(ContextNoteRules::stamp(at(calendar, 3, 5, 7, 3), now, calendar, korean), "3월 5일 07:03");
    // The calendar's same-day test, not a 24-hour window.
    EXPECT_EQ(ContextNoteRules::stamp(at(calendar, 6, 9, 23, 50), now, calendar, english), "6/9 23:50");
    EXPECT_EQ(ContextNoteRules::stamp(at(calendar, 12, 25, 18, 0), now, calendar, english), "12/25 18:00");
}

TEST(ContextNoteRules, WhetherANoteIsFromTodayDependsOnTheTimeZone)
{
    const AppCalendar seoul("en_US", "Asia/Seoul");
    const AppCalendar angeles("en_US", "America/Los_Angeles");
    const Date note = at(seoul, 6, 10, 1, 0); // 16 hours earlier by the clocks of Los Angeles: June 9
    const Date now = at(seoul, 6, 10, 20, 0); // June 10 in both places
    EXPECT_EQ(ContextNoteRules::stamp(note, now, seoul, english), "01:00");
    EXPECT_EQ(ContextNoteRules::stamp(note, now, angeles, english), "6/9 09:00");
}

TEST(ContextNoteRules, CopyLinesListEveryNoteUnderTheHeading)
{
    const AppCalendar calendar("en_US", "UTC");
    const Date now = at(calendar, 6, 10, 18, 0);
    EXPECT_THAT(ContextNoteRules::copyLines({}, now, calendar, english), IsEmpty());

    const std::vector<ContextNoteRecord> notes {
        { 1, 9, "Plan\nShip", at(calendar, 6, 10, 9, 5), "Note Taker" },
        { 2, 9, "mine", at(calendar, 6, 8, 17, 45), std::nullopt },
        { 3, 9, "gap\n\nafter", at(calendar, 6, 10, 10, 0), "" },
        { 4, 9, "ends\n", at(calendar, 6, 10, 11, 0), std::nullopt },
        { 5, 9, "windows\r\nline", at(calendar, 6, 10, 12, 0), std::nullopt },
    };
    EXPECT_THAT(ContextNoteRules::copyLines(notes, now, calendar, english),
        ElementsAre("", "Notes", "- 09:05 (Note Taker) Plan\n  Ship", "- 6/8 17:45 mine", "- 10:00 () gap\n  \n  after",
            "- 11:00 ends\n  ", "- 12:00 windows\r\nline"));
    EXPECT_THAT(ContextNoteRules::copyLines({ notes[1] }, now, calendar, korean),
        ElementsAre("", "메모", "- 6월 8일 17:45 mine"));
}

} // namespace
} // namespace quorvel
