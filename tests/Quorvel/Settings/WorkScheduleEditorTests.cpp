// The work-schedule sheet: its model's rows, limits and edits as tables, the sheet over a real
// settings file, and its controls drawn offscreen.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QTimeEdit>
#include <QToolButton>

#include "Foundation/Json.hpp"
#include "Quorvel/Settings/WorkScheduleEditor.hpp"
#include "Quorvel/Settings/WorkScheduleEditorSheet.hpp"
#include "Quorvel/Settings/WorkScheduleTimeFieldWidget.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/SharedUI/SharedUITestSupport.hpp"

namespace quorvel {
namespace {

using Interval = WorkSchedule::Interval;
using Breaks = std::vector<Interval>;
using Row = WorkScheduleEditor::Row;
constexpr int monday = 2;

WorkSchedule withDay(int weekday, int start, int end, Breaks breaks)
{
    WorkSchedule schedule = WorkSchedule::standard();
    schedule[weekday] = { true, start, end, std::move(breaks) };
    return schedule;
}

class WorkScheduleEditorTest : public testing::Test {
protected:
    WorkScheduleEditor editor(const WorkSchedule& schedule)
    {
        return WorkScheduleEditor(schedule, [this](const WorkSchedule& edited) { stored.push_back(edited); });
    }

    std::vector<WorkSchedule> stored;
};

TEST(WorkScheduleTimeRangeTest, FieldsStepToHalfHoursInsideTheirRange)
{
    struct Case {
        int minute;
        bool up;
        MinuteRange range;
        std::optional<int> next;
    };
    const std::vector<Case> cases {
        { 550, true, { 0, 1439 }, 570 }, // 9:10 → 9:30
        { 550, false, { 0, 1439 }, 540 }, // 9:10 → 9:00
        { 540, true, { 0, 1439 }, 570 },
        { 540, false, { 0, 1439 }, 510 },
        { 1425, true, { 0, 1439 }, std::nullopt }, // 24:00 would be outside
        { 0, false, { 0, 1439 }, std::nullopt },
        { 560, true, { 541, 1080 }, 570 },
        { 560, false, { 541, 1080 }, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkScheduleTimeRange::stepped(c.minute, c.up, c.range), c.next) << c.minute << (c.up ? " up" : " down");
}

TEST(WorkScheduleTimeRangeTest, TheStartStaysAMinuteBeforeTheEndWithinTheBounds)
{
    struct Case {
        MinuteRange bounds;
        int start, end;
        MinuteRange startRange, endRange;
    };
    const std::vector<Case> cases {
        { { 540, 1080 }, 540, 541, { 540, 540 }, { 541, 1080 } }, // 9:00 to 9:01 in a 9 to 18 day
        { { 540, 1080 }, 1079, 1080, { 540, 1079 }, { 1080, 1080 } }, // 17:59 to 18:00
        { { 0, 1439 }, 540, 1080, { 0, 1079 }, { 541, 1439 } },
        { { 0, 1439 }, 0, 0, { 0, 0 }, { 1, 1439 } }, // a stored day that holds no time
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkScheduleTimeRange::startRange(c.bounds, c.end), c.startRange);
        EXPECT_EQ(WorkScheduleTimeRange::endRange(c.bounds, c.start), c.endRange);
    }
    EXPECT_EQ(WorkScheduleTimeRange::shownRange(1200, { 540, 1079 }), (MinuteRange { 540, 1200 }));
}

TEST_F(WorkScheduleEditorTest, TheDefaultScheduleListsSundayFirstWithTheWeekdaysTicked)
{
    auto model = editor(WorkSchedule::standard());
    std::vector<Row> expected;
    for (int weekday = 1; weekday <= 7; ++weekday)
        expected.push_back({ Row::Kind::day, weekday });
    EXPECT_EQ(model.rows(AppCalendar::firstWeekday), expected);
    for (int weekday = 1; weekday <= 7; ++weekday) {
        const bool workday = weekday != 1 && weekday != 7;
        EXPECT_EQ(model.day(weekday), (WorkSchedule::Day { workday, 540, 1080, {} })) << weekday;
    }
    EXPECT_EQ(WorkScheduleEditor::weekdays(2), (std::array { 2, 3, 4, 5, 6, 7, 1 }));
}

TEST_F(WorkScheduleEditorTest, TheAddButtonFollowsTheLatestBreakUntilTheDayEnds)
{
    auto model = editor(withDay(monday, 540, 1080, {}));
    Breaks expected;
    for (int start = 720; start < 1080; start += 60) {
        ASSERT_EQ(model.suggestedBreak(monday), (Interval { start, start + 60 }));
        model.addBreak(monday);
        expected.push_back({ start, start + 60 });
    }
    EXPECT_EQ(model.day(monday).breaks, expected);
    EXPECT_EQ(model.suggestedBreak(monday), std::nullopt);
    model.addBreak(monday);
    EXPECT_EQ(model.day(monday).breaks.size(), 6u);

    const std::vector<std::pair<std::pair<int, int>, Interval>> firstSuggestions {
        { { 780, 1080 }, { 780, 840 } }, { { 480, 720 }, { 480, 540 } }, { { 540, 570 }, { 540, 570 } } };
    for (const auto& [hours, suggestion] : firstSuggestions)
        EXPECT_EQ(editor(withDay(monday, hours.first, hours.second, {})).suggestedBreak(monday), suggestion);
}

TEST_F(WorkScheduleEditorTest, ChangingTheHoursCutsTheBreaksToThem)
{
    auto model = editor(withDay(monday, 540, 1080, { { 720, 780 }, { 840, 900 } }));
    model.setEnd(monday, 750);
    EXPECT_EQ(model.day(monday).breaks, (Breaks { { 720, 750 } }));
    model.setStart(monday, 740);
    EXPECT_EQ(model.day(monday).breaks, (Breaks { { 740, 750 } }));
    EXPECT_EQ(model.breakBounds(monday), (MinuteRange { 740, 750 }));
}

TEST_F(WorkScheduleEditorTest, BreaksKeepTheirPlaceUntilDoneSortsThem)
{
    auto model = editor(withDay(monday, 540, 1080, { { 840, 900 }, { 720, 780 } }));
    EXPECT_EQ(model.day(monday).breaks, (Breaks { { 720, 780 }, { 840, 900 } })); // sorted on opening
    model.setBreak(monday, 1, { 600, 630 });
    model.setBreak(monday, 7, { 0, 1 }); // past the list: ignored
    EXPECT_EQ(model.day(monday).breaks, (Breaks { { 720, 780 }, { 600, 630 } }));
    EXPECT_EQ(model.breakInterval(monday, 5), (Interval { 540, 1080 }));
    model.addBreak(monday);
    model.setBreak(monday, 2, { 750, 810 }); // overlapping is allowed
    model.save();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][monday].breaks, (Breaks { { 600, 630 }, { 720, 780 }, { 750, 810 } }));
    EXPECT_EQ(editor(stored[0]).rows(1)[2], (Row { Row::Kind::pause, monday, 0 }));
}

TEST_F(WorkScheduleEditorTest, DeletingAndUntickingKeepTheRest)
{
    auto model = editor(withDay(monday, 540, 1080, { { 600, 630 }, { 720, 780 }, { 840, 900 } }));
    model.deleteBreak(monday, 0);
    model.deleteBreak(monday, 9);
    EXPECT_EQ(model.day(monday).breaks, (Breaks { { 720, 780 }, { 840, 900 } }));
    EXPECT_EQ(model.rows(1)[2], (Row { Row::Kind::pause, monday, 0 }));
    EXPECT_EQ(model.rows(1)[3], (Row { Row::Kind::pause, monday, 1 }));

    model.setWorkday(monday, false);
    EXPECT_EQ(model.rows(1).size(), 7u); // its break rows are hidden
    model.save();
    EXPECT_EQ(stored.at(0)[monday], (WorkSchedule::Day { false, 540, 1080, { { 720, 780 }, { 840, 900 } } }));
}

TEST_F(WorkScheduleEditorTest, AStoredDayEndingBeforeItStartsShowsAsStoredUntilItsHoursAreEdited)
{
    const Breaks breaks { { 600, 660 } };
    auto model = editor(withDay(monday, 1000, 600, breaks));
    EXPECT_EQ(model.day(monday).breaks, breaks);
    EXPECT_EQ(model.suggestedBreak(monday), std::nullopt);
    EXPECT_EQ(model.breakBounds(monday), (MinuteRange { 600, 1000 }));
    model.setWorkday(monday, true);
    model.save();
    EXPECT_EQ(stored.at(0)[monday].breaks, breaks);
    model.setStart(monday, 540);
    EXPECT_EQ(model.day(monday).breaks, Breaks {}); // 10:00 to 11:00 lies after the new 9:00 to 10:00 hours
}

class WorkScheduleSheetTest : public testing::Test {
protected:
    std::unique_ptr<WorkScheduleEditorSheet> sheet(const WorkSchedule& schedule, AppLanguage::Resolved language)
    {
        const char* locale = language == AppLanguage::Resolved::korean ? "ko_KR" : "en_US";
        return std::make_unique<WorkScheduleEditorSheet>(schedule,
            WorkScheduleEditorSheet::Environment {
                [this](const WorkSchedule& edited) { settings.app->set("workSchedule", edited.jsonData()); }, language,
                QLocale(locale) });
    }
    std::string storedBytes() const
    {
        std::ifstream file(settings.folder->path() / "co.brenlow.quorvel.json", std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    test::SettingsFixture settings;
};

TEST_F(WorkScheduleSheetTest, CancelLeavesTheStoredScheduleAndDoneStoresTheEdits)
{
    settings.app->set("workSchedule", withDay(monday, 540, 1080, { { 720, 780 } }).jsonData());
    const std::string before = storedBytes();

    auto cancelled = sheet(WorkSchedule::fromJsonData(*settings.app->data("workSchedule")), AppLanguage::Resolved::english);
    cancelled->model().setEnd(monday, 600);
    cancelled->model().addBreak(3);
    cancelled->sheet().press(0);
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_EQ(storedBytes(), before);

    auto done = sheet(WorkSchedule::fromJsonData(*settings.app->data("workSchedule")), AppLanguage::Resolved::english);
    done->days()[1].workday->click(); // Monday off
    done->sheet().press(1);
    EXPECT_EQ(done->result(), QDialog::Accepted);
    const auto saved = WorkSchedule::fromJsonData(*settings.app->data("workSchedule"));
    EXPECT_EQ(saved[monday], (WorkSchedule::Day { false, 540, 1080, { { 720, 780 } } }));
}

TEST_F(WorkScheduleSheetTest, TheRowsFollowTheModelAndTheFieldsKeepTheirLimits)
{
    auto shown = sheet(withDay(monday, 540, 1080, { { 720, 780 }, { 840, 900 } }), AppLanguage::Resolved::english);
    ASSERT_EQ(shown->days().size(), 7u);
    EXPECT_EQ(shown->days()[0].workday->text().toStdString(), "Sunday");
    EXPECT_EQ(shown->days()[0].start, nullptr);
    ASSERT_EQ(shown->breaks().size(), 2u);
    const auto& secondBreak = shown->breaks()[1];
    EXPECT_EQ(secondBreak.start->range(), (MinuteRange { 540, 899 }));
    EXPECT_EQ(secondBreak.end->range(), (MinuteRange { 841, 1080 }));

    // A step of the break's end writes its minute; the end of the day then cuts it.
    secondBreak.end->upButton()->click();
    EXPECT_EQ(shown->model().day(monday).breaks[1], (Interval { 840, 930 }));
    const auto& mondayRow = shown->days()[1];
    mondayRow.end->downButton()->click(); // 17:30
    EXPECT_EQ(shown->model().day(monday).end, 1050);
    EXPECT_EQ(shown->breaks()[1].end->range(), (MinuteRange { 841, 1050 }));

    mondayRow.addBreak->click();
    ASSERT_EQ(shown->breaks().size(), 3u);
    shown->breaks()[0].remove->click();
    QApplication::processEvents();
    EXPECT_EQ(shown->model().day(monday).breaks, (Breaks { { 840, 930 }, { 930, 990 } }));
    ASSERT_EQ(shown->breaks().size(), 2u);
}

TEST(WorkScheduleTimeFieldTest, OnlyTheUsersEditsWriteAndTheFieldIs28PointsOnItsFill)
{
    QtTheme::apply(Appearance::light);
    WorkScheduleTimeFieldWidget field("Start");
    std::vector<int> written;
    field.onMinute = [&](int minute) { written.push_back(minute); };
    field.setTimeLocale(QLocale("en_US"));
    field.setMinute(550);
    field.setRange({ 540, 560 });
    field.setTimeLocale(QLocale("ko_KR"));
    field.setRange({ 600, 700 }); // the value lies outside: it shows as it is
    EXPECT_EQ(field.timeEdit()->time(), QTime(9, 10));
    EXPECT_TRUE(written.empty());

    field.setRange({ 0, 1439 });
    field.timeEdit()->setTime(QTime(10, 5)); // as the user's typing does
    field.step(true);
    field.step(false);
    EXPECT_EQ(written, (std::vector { 605, 630, 600 }));

    field.resize(field.sizeHint().width(), field.sizeHint().height());
    field.show();
    QApplication::processEvents();
    EXPECT_EQ(field.height(), 28);
    const QImage image = test::grabbed(field);
    EXPECT_TRUE(test::near(image.pixelColor(3, 14), QtTheme::color(ColorToken::neutralFill)));
    EXPECT_FALSE(test::near(image.pixelColor(0, 0), QtTheme::color(ColorToken::neutralFill))); // the rounded corner
}

// Fields in the default locale, as the app's are, are as wide as the widest time whatever they
// show: a break at 13:00 lines up with one at 12:00.
TEST(WorkScheduleTimeFieldTest, FieldsOfTheDefaultLocaleAreAsWideAsTheWidestTime)
{
    const QLocale before;
    QLocale::setDefault(QLocale("en_US")); // the app's default follows its language
    WorkScheduleTimeFieldWidget noon("Start");
    WorkScheduleTimeFieldWidget one("Start");
    for (auto* field : { &noon, &one })
        field->setTimeLocale(QLocale());
    noon.setMinute(720);
    noon.setRange({ 720, 779 });
    one.setMinute(780);
    one.setRange({ 780, 839 });
    EXPECT_EQ(noon.sizeHint().width(), one.sizeHint().width());
    QLocale::setDefault(before);
}

TEST_F(WorkScheduleSheetTest, TheSheetDrawsInEnglishAndKoreanLightAndDark)
{
    const auto schedule = withDay(monday, 540, 1080, { { 720, 780 }, { 900, 915 } });
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        QtTheme::apply(appearance);
        for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
            auto shown = sheet(schedule, language);
            shown->show();
            QApplication::processEvents();
            EXPECT_EQ(shown->width(), 420);
            EXPECT_GT(shown->height(), 300);
            const QImage image = test::grabbed(*shown);
            test::keepPicture(*shown, "SETTINGS_PICTURES",
                std::string("schedule-") + (appearance == Appearance::light ? "light" : "dark")
                    + (language == AppLanguage::Resolved::korean ? "-ko" : "-en"));
            EXPECT_TRUE(test::near(image.pixelColor(2, 2), QtTheme::color(ColorToken::sheetBackground)));
        }
    }
    QtTheme::apply(Appearance::light);
}

} // namespace
} // namespace quorvel
