#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

#include "Foundation/AppCalendar.hpp"
#include "SharedUI/FlowBar/FlowModeSettingsPage.hpp"
#include "SharedUI/FlowBar/FlowModeSettingsWidget.hpp"
#include "SharedUI/FlowBar/ScheduleTexts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/GroupBoxWidget.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"
#include "tests/support/TestLanguage.hpp"

namespace quorvel {
namespace {

using Row = FlowModeSettingsPage::Row;
using test::english;

class FlowModeSettingsPageTest : public testing::Test {
protected:
    test::SettingsFixture settings;
    WorkSchedule schedule = WorkSchedule::standard();
    std::vector<std::string> calls;
    FlowModeSettingsPage page { { settings.app, settings.center, [this] { return schedule; },
        [this] {
            calls.push_back("settle with schedule " + std::string(settings.app->object("workScheduleEnabled") ? "stored" : "absent"));
        },
        [this] { calls.push_back("track edit"); }, [] { return AppCalendar("en_US", "UTC"); }, [] { return english; },
        [] { return std::string("en_US"); } } };

    // Every row's title (or kind) in page order, with its state.
    std::vector<std::string> describe() const
    {
        std::vector<std::string> lines;
        for (const auto& section : page.sections()) {
            for (const auto& row : section.rows) {
                switch (row.kind) {
                case Row::Kind::toggle:
                    lines.push_back(row.key + (row.isOn ? " on" : " off"));
                    break;
                case Row::Kind::picker:
                    lines.push_back(row.key + " " + std::to_string(row.selected));
                    break;
                case Row::Kind::scheduleGroup:
                    lines.push_back(row.title + " " + row.value + (row.detail ? " / " + *row.detail : ""));
                    break;
                case Row::Kind::scheduleNoDays:
                case Row::Kind::scheduleEdit:
                    lines.push_back(row.title);
                    break;
                }
            }
        }
        return lines;
    }

    std::string nudgeDetail() const { return *page.sections()[2].headerDetail; }
};

TEST_F(FlowModeSettingsPageTest, ShowsTheDefaultsWhenNothingIsStored)
{
    EXPECT_EQ(describe(),
        (std::vector<std::string> { "workScheduleEnabled on", "Mo~Fr 9:00\u202FAM ~ 6:00\u202FPM", "Edit Schedule…", "flowAutoOffHours 3",
            "contextNudgeWindowAlways off", "contextNudgeWindowOnUnproductive on", "contextNudgeWindowDelayMinutes 5",
            "contextNudgeWindowOnOverBudget off", "contextNudgeWindowOnDeskReturn on", "contextNudgeWindowAwayMinutes 10",
            "contextNudgeWindowOnContextClose off", "recordsOutsideFlow on" }));
    const auto autoOff = page.sections()[1].rows[0];
    EXPECT_EQ(autoOff.options.front(), (FlowModeSettingsPage::Option { 0, "Never" }));
    EXPECT_EQ(autoOff.options.back(), (FlowModeSettingsPage::Option { 4, "4 h" }));
    const auto away = page.sections()[2].rows[5];
    EXPECT_EQ(away.options.back(), (FlowModeSettingsPage::Option { 60, "1 h" }));
    EXPECT_EQ(nudgeDetail(), "Choose what brings up the nudge window during flow. It goes away once you are back at work.");
}

TEST_F(FlowModeSettingsPageTest, AutoOffOutsideTheChoicesShowsThreeHours)
{
    for (int stored : { 9, -1 }) {
        settings.app->set("flowAutoOffHours", stored);
        EXPECT_EQ(page.sections()[1].rows[0].selected, 3) << stored;
    }
    page.choose("flowAutoOffHours", 0);
    EXPECT_EQ(settings.app->object("flowAutoOffHours"), SettingsValue(0));
    EXPECT_EQ(page.sections()[1].rows[0].selected, 0);
}

TEST_F(FlowModeSettingsPageTest, SwitchesHideTheRowsTheyGovern)
{
    page.setToggle("contextNudgeWindowOnUnproductive", false);
    page.setToggle("contextNudgeWindowOnDeskReturn", false);
    auto rows = describe();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "contextNudgeWindowDelayMinutes 5"), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "contextNudgeWindowAwayMinutes 10"), 0);

    page.setToggle("contextNudgeWindowAlways", true);
    EXPECT_EQ(page.sections()[2].rows.size(), 1u);
    EXPECT_EQ(nudgeDetail(), "Choose what brings up the nudge window during flow.");
    page.setToggle("contextNudgeWindowAlways", false);
    EXPECT_EQ(page.sections()[2].rows[1].isOn, false); // the earlier values come back

    calls.clear();
    page.setToggle("workScheduleEnabled", false);
    EXPECT_EQ(calls, std::vector<std::string> { "settle with schedule absent" }); // settled before the write
    EXPECT_EQ(page.sections()[0].rows.size(), 1u);
}

TEST_F(FlowModeSettingsPageTest, SummarisesTheScheduleWithItsBreaks)
{
    schedule[2].breaks = { { 900, 960 }, { 720, 780 } }; // Monday, out of order
    schedule[3].breaks = schedule[2].breaks;
    EXPECT_EQ(describe()[1], "Mo·Tu 9:00\u202FAM ~ 6:00\u202FPM / Breaks: 12:00\u202FPM ~ 1:00\u202FPM, 3:00\u202FPM ~ 4:00\u202FPM");
    EXPECT_EQ(page.scheduleForEditor()[2].breaks, (std::vector<WorkSchedule::Interval> { { 720, 780 }, { 900, 960 } }));

    for (auto& day : schedule.days)
        day.isWorkday = false;
    const auto rows = describe();
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.begin() + 3), (std::vector<std::string> { "No workdays", "Edit Schedule…" }));

    page.editSchedule();
    EXPECT_TRUE(page.isEditingSchedule());
    EXPECT_EQ(calls.back(), "track edit");
}

// A schedule's time is read on one fixed day, so that a clock change never turns it into another:
// half past two stays half past two where the clocks skip that hour in spring (the second Sunday
// of March in New York) and where they go back in autumn.
TEST(ScheduleTextsTests, ATimeReadsTheSameOnEveryDayOfTheYear)
{
    const AppCalendar newYork("en_US", "America/New_York");
    const Date fixedDay = newYork.startOfDay(Date::fromReferenceSeconds(43'200));
    for (const int minute : { 0, 150, 90, 540, 1439 }) {
        const Date date = ScheduleTexts::dateForMinuteOfDay(minute, newYork);
        EXPECT_EQ(newYork.startOfDay(date), fixedDay) << minute;
        EXPECT_EQ(date.secondsSince(fixedDay), minute * 60.0) << minute; // no change of clocks that day
    }
    EXPECT_EQ(ScheduleTexts::scheduleTimeText(150, newYork, "en_US"), "2:30\u202FAM");
    EXPECT_EQ(ScheduleTexts::scheduleTimeText(1439, newYork, "en_US"), "11:59\u202FPM");
    EXPECT_EQ(ScheduleTexts::scheduleTimeText(0, AppCalendar("ko_KR", "Asia/Seoul"), "ko_KR"), "오전 12:00");
}

TEST(ScheduleTextsTests, TimesAndMinuteDurations)
{
    const AppCalendar calendar("ko_KR", "Asia/Seoul");
    EXPECT_EQ(ScheduleTexts::scheduleTimeText(540, calendar, "ko_KR"), "오전 9:00");
    EXPECT_EQ(ScheduleTexts::minutesDurationText(59, english), "59 min");
    EXPECT_EQ(ScheduleTexts::minutesDurationText(60, english), "1 h");
    EXPECT_EQ(ScheduleTexts::minutesDurationText(150, AppLanguage::Resolved::korean), "2시간");
}

TEST_F(FlowModeSettingsPageTest, TheWidgetShowsEveryControlAndWritesThroughTheModel)
{
    FlowModeSettingsWidget widget(page, {});
    const auto boxes = widget.findChildren<QCheckBox*>();
    EXPECT_EQ(boxes.size(), 7);
    EXPECT_EQ(widget.findChildren<QComboBox*>().size(), 3);
    boxes.front()->setChecked(false);
    EXPECT_EQ(settings.app->object("workScheduleEnabled"), SettingsValue(false));
}

// As on the other settings pages, each section's rows stand on a rounded box under its header:
// the page begins with the schedule section's sentence over its box, not with a loose line.
TEST_F(FlowModeSettingsPageTest, TheSectionsStandInGroupedBoxesUnderTheirHeaders)
{
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        FlowModeSettingsWidget widget(page, {});
        widget.resize(640, 720);
        widget.show();
        QApplication::processEvents(); // laid out
        std::vector<GroupBoxWidget*> boxes;
        for (auto* child : widget.findChildren<QWidget*>())
            if (auto* box = dynamic_cast<GroupBoxWidget*>(child))
                boxes.push_back(box);
        ASSERT_EQ(boxes.size(), page.sections().size());
        for (auto* box : boxes)
            EXPECT_FALSE(box->findChildren<QCheckBox*>().empty() && box->findChildren<QComboBox*>().empty());
        const QString about = QString::fromStdString(*page.sections()[0].headerDetail);
        QLabel* sentence = nullptr;
        for (auto* label : widget.findChildren<QLabel*>())
            if (label->text() == about)
                sentence = label;
        ASSERT_NE(sentence, nullptr);
        EXPECT_FALSE(boxes[0]->isAncestorOf(sentence));
        EXPECT_LT(sentence->mapTo(&widget, QPoint(0, sentence->height())).y(), boxes[0]->mapTo(&widget, QPoint(0, 0)).y());
        // Everything fits: no scroll bar.
        for (auto* bar : widget.findChildren<QScrollBar*>())
            EXPECT_FALSE(bar->isVisible());
        test::keepPicture(widget, "SETTINGS_PICTURES", std::string("flow-") + (appearance == Appearance::light ? "light" : "dark"));
    }
    QtTheme::apply(Appearance::light);
}

} // namespace
} // namespace quorvel
