#pragma once

#include <functional>
#include <optional>

#include <QPointer>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Timetable/CalendarEvents.hpp"

class QDialog;

namespace quorvel {

// The app's calendar question on screen, with the desktop's file dialogs: a sheet of the window
// the request came from, over its middle and keeping the keyboard while it is open.
class CalendarAccessPrompt {
public:
    explicit CalendarAccessPrompt(std::function<AppLanguage::Resolved()> language);

    // Shows the question over the window `from` (on the middle of the screen when the app has no
    // such window any more) and returns the answer once it is given.
    std::optional<CalendarConsent> ask(CalendarEvents::Window from);
    // The question on screen to the front, with its window; nothing while none is open.
    void bringForward();

private:
    std::function<AppLanguage::Resolved()> language_;
    QPointer<QDialog> shown_;
};

} // namespace quorvel
