#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Timetable/CalendarAccessForm.hpp"

class QLabel;
class QListWidget;
class QLineEdit;
class QWidget;

namespace quorvel {

class DialogButtonWidget;
class DialogSheetWidget;

// The app's own question before it reads any calendar: which calendar files and folders to show
// in the timetable, and which e-mail addresses are the user's (to leave out declined invitations).
// "Allow" grants with the chosen calendars, "Don't Allow" (or Escape) declines; closing the
// window answers nothing, so the question comes again next time.
class CalendarAccessDialog {
public:
    // Where the user picks a calendar file or folder; none when the picker was cancelled.
    struct Pickers {
        std::function<std::optional<std::string>(QWidget* parent, AppLanguage::Resolved)> file;
        std::function<std::optional<std::string>(QWidget* parent, AppLanguage::Resolved)> folder;

        static Pickers system(); // the desktop's file dialogs
    };

    CalendarAccessDialog(AppLanguage::Resolved language, Pickers pickers, QWidget* parent = nullptr);
    ~CalendarAccessDialog();
    CalendarAccessDialog(const CalendarAccessDialog&) = delete;
    CalendarAccessDialog& operator=(const CalendarAccessDialog&) = delete;

    // Shows the question modally and returns the answer.
    std::optional<CalendarConsent> exec();

    const CalendarAccessForm& form() const { return form_; }
    const std::optional<CalendarConsent>& answer() const { return answer_; }
    DialogSheetWidget& widget() { return *sheet_; }

    // What the content's buttons do, for the widget and for tests.
    void addFile();
    void addFolder();
    void removeSelected(); // the chosen calendar; nothing while none is chosen
    bool isNeedingCalendar() const; // the hint under the list shows
    const DialogButtonWidget& removeButton() const { return *remove_; }

private:
    std::unique_ptr<QWidget> makeContent();
    void add(const std::optional<std::string>& path);
    void allow();
    void decline();
    void showRemove();

    AppLanguage::Resolved language_;
    Pickers pickers_;
    CalendarAccessForm form_;
    std::optional<CalendarConsent> answer_;
    QListWidget* list_ = nullptr;
    QLineEdit* addresses_ = nullptr;
    QLabel* hint_ = nullptr;
    DialogButtonWidget* remove_ = nullptr;
    std::unique_ptr<DialogSheetWidget> sheet_;
};

} // namespace quorvel
