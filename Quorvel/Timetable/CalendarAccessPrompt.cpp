#include "Quorvel/Timetable/CalendarAccessPrompt.hpp"

#include <QWidget>

#include "Quorvel/Timetable/CalendarAccessDialog.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"

namespace quorvel {

CalendarAccessPrompt::CalendarAccessPrompt(std::function<AppLanguage::Resolved()> language)
    : language_(std::move(language))
{
}

std::optional<CalendarConsent> CalendarAccessPrompt::ask(CalendarEvents::Window from)
{
    QWidget* window = QWidget::find(static_cast<WId>(from));
    CalendarAccessDialog dialog(language_(), CalendarAccessDialog::Pickers::system(), window ? window->window() : nullptr);
    shown_ = &dialog.widget();
    return dialog.exec();
}

void CalendarAccessPrompt::bringForward()
{
    if (shown_ && shown_->isVisible())
        SheetWindow::bringForward(*shown_);
}

} // namespace quorvel
