#include "Quorvel/Timetable/CalendarAccessDialog.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using Status = CalendarConsent::Status;

// Pickers that hand out prepared answers, as if the user had chosen them in the file dialogs.
struct PreparedPickers {
    std::vector<std::optional<std::string>> files;
    std::vector<std::optional<std::string>> folders;

    CalendarAccessDialog::Pickers pickers()
    {
        return {
            [this](QWidget*, AppLanguage::Resolved) { return next(files); },
            [this](QWidget*, AppLanguage::Resolved) { return next(folders); },
        };
    }

private:
    static std::optional<std::string> next(std::vector<std::optional<std::string>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

QAbstractButton* sheetButton(DialogSheetWidget& sheet, const QString& title)
{
    for (QAbstractButton* button : sheet.findChildren<QAbstractButton*>())
        if (button->text() == title || button->accessibleName() == title)
            return button;
    return nullptr;
}

// Presses the sheet's button once the modal loop runs, then the loop ends with the answer.
std::optional<CalendarConsent> answerBy(CalendarAccessDialog& dialog, const QString& title)
{
    QTimer::singleShot(0, [&dialog, title] {
        QAbstractButton* button = sheetButton(dialog.widget(), title);
        ASSERT_NE(button, nullptr) << title.toStdString();
        button->click();
        if (dialog.widget().isVisible())
            dialog.widget().reject(); // the press did not end the question
    });
    return dialog.exec();
}

TEST(CalendarAccessDialogTests, AllowingGrantsTheChosenCalendarsAndTheTypedAddresses)
{
    PreparedPickers prepared { { "/home/me/work.ics", std::nullopt, "/home/me/work.ics" }, { "/home/me/Calendars" } };
    CalendarAccessDialog dialog(AppLanguage::Resolved::english, prepared.pickers());
    dialog.addFile();
    dialog.addFile(); // cancelled picker
    dialog.addFile(); // the same file again
    dialog.addFolder();
    dialog.widget().findChild<QLineEdit*>()->setText("me@example.com, mailto:Me@Work.example");

    auto* list = dialog.widget().findChild<QListWidget*>();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "/home/me/Calendars");

    EXPECT_EQ(answerBy(dialog, "Allow"),
        (CalendarConsent { Status::granted, { "/home/me/work.ics", "/home/me/Calendars" },
            { "me@example.com", "Me@Work.example" } }));
}

TEST(CalendarAccessDialogTests, AllowingWithoutACalendarAsksForOneAndAnswersNothingYet)
{
    PreparedPickers prepared { { "/home/me/work.ics" }, {} };
    CalendarAccessDialog dialog(AppLanguage::Resolved::english, prepared.pickers());
    dialog.addFile();
    dialog.widget().findChild<QListWidget*>()->setCurrentRow(0);
    dialog.removeSelected();
    EXPECT_TRUE(dialog.form().paths().empty());

    EXPECT_EQ(answerBy(dialog, "Allow"), std::nullopt);
    EXPECT_TRUE(dialog.isNeedingCalendar());
}

TEST(CalendarAccessDialogTests, TheListsButtonsAreTheSheetsOwnAndRemoveWaitsForAChosenCalendar)
{
    for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        for (const Appearance appearance : { Appearance::light, Appearance::dark }) {
            QtTheme::apply(appearance);
            PreparedPickers prepared { { "/home/me/work.ics", "/home/me/personal.ics" }, {} };
            CalendarAccessDialog dialog(language, prepared.pickers());
            // Every button is drawn as the sheet draws its own.
            EXPECT_TRUE(dialog.widget().findChildren<QPushButton*>().empty());
            EXPECT_EQ(dialog.widget().findChildren<DialogButtonWidget*>().size(), 5u); // three for the list, two for the sheet
            EXPECT_FALSE(dialog.removeButton().isEnabled());
            dialog.addFile();
            dialog.addFile();
            EXPECT_FALSE(dialog.removeButton().isEnabled()); // nothing chosen
            dialog.removeSelected();
            EXPECT_EQ(dialog.form().paths().size(), 2u);

            auto* list = dialog.widget().findChild<QListWidget*>();
            list->setCurrentRow(1);
            EXPECT_TRUE(dialog.removeButton().isEnabled());
            test::keepPicture(dialog.widget(), "CALENDAR_PICTURES",
                std::string("calendar-access-") + (language == AppLanguage::Resolved::korean ? "ko-" : "en-")
                    + (appearance == Appearance::dark ? "dark" : "light"));
            const_cast<DialogButtonWidget&>(dialog.removeButton()).click();
            EXPECT_EQ(dialog.form().paths(), std::vector<std::string> { "/home/me/work.ics" });
            EXPECT_EQ(list->count(), 1);
            list->setCurrentRow(0);
            dialog.removeSelected();
            EXPECT_TRUE(dialog.form().paths().empty());
            EXPECT_FALSE(dialog.removeButton().isEnabled()); // nothing left to choose
        }
    }
    QtTheme::apply(Appearance::light);
}

TEST(CalendarAccessDialogTests, DecliningAndEscapeDenyWhileClosingAnswersNothing)
{
    PreparedPickers prepared;
    {
        CalendarAccessDialog dialog(AppLanguage::Resolved::korean, prepared.pickers());
        EXPECT_EQ(answerBy(dialog, QString::fromUtf8("허용 안 함")), CalendarAccessForm::decline());
    }
    {
        CalendarAccessDialog dialog(AppLanguage::Resolved::english, prepared.pickers());
        QTimer::singleShot(0, [&dialog] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dialog.widget(), &escape);
        });
        EXPECT_EQ(dialog.exec(), CalendarAccessForm::decline());
    }
    {
        CalendarAccessDialog dialog(AppLanguage::Resolved::english, prepared.pickers());
        QTimer::singleShot(0, [&dialog] { dialog.widget().close(); });
        EXPECT_EQ(dialog.exec(), std::nullopt);
    }
}

} // namespace
} // namespace quorvel
