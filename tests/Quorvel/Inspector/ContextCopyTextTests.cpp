#include <gtest/gtest.h>

#include "Quorvel/Inspector/ContextDetailView.hpp"
#include "tests/Quorvel/Inspector/InspectorFixture.hpp"

namespace quorvel {
namespace {

using Language = AppLanguage::Resolved;

// A day on which "Writing" (1) has two sessions with activities, usage of an app and a site, a
// project, an about text, a latest step and two notes; "Reading" (2) has nothing but its name and
// began the day before; "Idle" (3) has a session without activities.
class ContextCopyTextTest : public test::InspectorFixture {
protected:
    ContextCopyTextTest()
    {
        projects.push_back({ .id = 7, .name = "Launch" });
        auto& writing = day.contexts[1];
        writing.projectID = 7;
        writing.about = "Draft the launch notes";
        writing.latest = "Send to review";
        day.contexts[2].productivity = ContextProductivity::unproductive;
        day.contexts[2].createdAt = wall(2026, 3, 10, 16, 5);
        addContext(3, "Idle");
        addSession(12, 1, "Polish", at(10), at(10, 45));
        addSession(11, 1, "Outline", at(9), at(9, 30));
        addSession(13, 3, "Waiting", at(13), at(13, 30));
        addActivity(101, 1, 11, at(9), at(9, 20), "Outline the sections");
        addActivity(102, 1, 11, at(9, 20), at(9, 30), "Fix typos\nand links");
        addActivity(103, 1, 12, at(10), at(10, 45), "Polish the intro");
        recorded = { { at(9), at(9, 30) }, { at(10), at(10, 40) } };
        provisionalSeconds[1] = 20;
        day.apps[1] = { "org.example.Editor", "Editor" };
        day.hosts[1] = { "docs.example" };
        const auto editor = AppSiteUsage::Item::app(1);
        const auto docs = AppSiteUsage::Item::host(1);
        sessionUsage[11] = { { editor, 1200, at(9) }, { docs, 59.9, at(9, 5) } };
        contextUsage[1] = { { editor, 1800, at(9) }, { docs, 60, at(9, 5) } };
        activityUsage[101] = { { editor, 900, at(9) }, { docs, 300, at(9, 5) } };
        insertNote(1, "Check the figures\nand the dates", milliseconds(at(11)));
        insertNote(1, "Looks fine", milliseconds(at(11, 30)), "Claude");
    }

    Date at(int hour, int minute = 0) const { return wall(2026, 3, 11, hour, minute); }
    static std::int64_t milliseconds(Date date) { return static_cast<std::int64_t>(date.secondsSince1970() * 1000); }

    // The text copy all takes for the selection, with the notes of a selected context loaded.
    std::string copied(ContextSelection selection)
    {
        const auto view = makeView(selection);
        settle();
        return view->copyText();
    }
};

TEST_F(ContextCopyTextTest, AContextWithSessionsActivitiesUsageAndNotes)
{
    const std::string english = "# Writing\n"
                                "Productivity: Productive\n"
                                "Project: Launch\n"
                                "Draft the launch notes\n"
                                "Started 09:00 · 1 h 10 min recorded\n"
                                "\n"
                                "Latest step\n"
                                "Send to review\n"
                                "\n"
                                "## Outline\n"
                                "09:00–09:30 · 30 min recorded\n"
                                "\n"
                                "Activities\n"
                                "- 09:00 Outline the sections\n"
                                "- 09:20 Fix typos\n"
                                "and links\n"
                                "\n"
                                "Apps & Sites\n"
                                "- Editor 20 min\n"
                                "- docs.example Under 1 min\n"
                                "\n"
                                "## Polish\n"
                                "10:00–10:45 · 40 min recorded\n"
                                "\n"
                                "Activities\n"
                                "- 10:00 Polish the intro\n"
                                "\n"
                                "## Apps & Sites\n"
                                "- Editor 30 min\n"
                                "- docs.example 1 min\n"
                                "\n"
                                "Notes\n"
                                "- 11:00 Check the figures\n"
                                "  and the dates\n"
                                "- 11:30 (Claude) Looks fine";
    EXPECT_EQ(copied(contextOf(1)), english);

    language = Language::korean;
    const std::string korean = "# Writing\n"
                               "생산성: 생산적\n"
                               "프로젝트: Launch\n"
                               "Draft the launch notes\n"
                               "09:00 시작 · 1시간 10분 기록됨\n"
                               "\n"
                               "최근 단계\n"
                               "Send to review\n"
                               "\n"
                               "## Outline\n"
                               "09:00–09:30 · 30분 기록됨\n"
                               "\n"
                               "활동\n"
                               "- 09:00 Outline the sections\n"
                               "- 09:20 Fix typos\n"
                               "and links\n"
                               "\n"
                               "앱 및 사이트\n"
                               "- Editor 20분\n"
                               "- docs.example 1분 미만\n"
                               "\n"
                               "## Polish\n"
                               "10:00–10:45 · 40분 기록됨\n"
                               "\n"
                               "활동\n"
                               "- 10:00 Polish the intro\n"
                               "\n"
                               "## 앱 및 사이트\n"
                               "- Editor 30분\n"
                               "- docs.example 1분\n"
                               "\n"
                               "메모\n"
                               "- 11:00 Check the figures\n"
                               "  and the dates\n"
                               "- 11:30 (Claude) Looks fine";
    EXPECT_EQ(copied(contextOf(1)), korean);
}

TEST_F(ContextCopyTextTest, AContextWithNothingButItsNameCopiesThreeLines)
{
    EXPECT_EQ(copied(contextOf(2)), "# Reading\nProductivity: Unproductive\nStarted 3/10 16:05 · 0 min recorded");
    language = Language::korean;
    EXPECT_EQ(copied(contextOf(2)), "# Reading\n생산성: 비생산적\n3월 10일 16:05 시작 · 0분 기록됨");
}

TEST_F(ContextCopyTextTest, ASessionWithoutActivitiesCopiesItsThreeHeaderLines)
{
    EXPECT_EQ(copied(contextOf(3)),
        "# Idle\nProductivity: Productive\nStarted 09:00 · 0 min recorded\n\n## Waiting\n13:00–13:30 · 0 min recorded");
}

TEST_F(ContextCopyTextTest, AnActivityCopiesItsUsageNamesOrElseItsAppText)
{
    EXPECT_EQ(copied(activityOf(101)), "09:00–09:20\nEditor\ndocs.example\nOutline the sections");
    EXPECT_EQ(copied(activityOf(102)), "09:20–09:30\nText Editor\nFix typos\nand links");
}

} // namespace
} // namespace quorvel
