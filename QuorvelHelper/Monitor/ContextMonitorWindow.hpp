#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/AppCalendar.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"

namespace quorvel {

class ContextEditFeedback;
class ShortcutStore;
class ContextMonitorContent;
class ContextStore;
class FlowBarDisplay;
class FlowModeState;
class FocusReturn;
class TodayTotals;
class NotificationCenter;
class OpenContextWatcher;
class ProjectCatalog;
class UserDefaults;
class X11WindowMarks;

// The helper's one context monitor window. It is made once and kept; its content is built at
// each opening and dropped at each closing, so selection and sort order start afresh. It opens
// centred on the primary screen at the saved size, saves its size half a second after a resize
// ends and when it closes, and on closing hands the keyboard back to the app the user used last.
// On X11 it marks its controls where the helper's nudge card keeps clear of them: the toolbar down
// to the table's header, the rows' return buttons with the table's scroll bar at its trailing
// edge, and the day total card with its legend, kept in step with the layout.
class ContextMonitorWindow final : public QWidget {
public:
    static constexpr const char* sizeKey = "contextMonitorSize";

    struct Sources {
        std::shared_ptr<OpenContextWatcher> watcher;
        std::shared_ptr<ContextStore> store; // none when the program could not open it
        std::shared_ptr<NotificationCenter> center;
        std::shared_ptr<UserDefaults> standard;
        std::shared_ptr<ProjectCatalog> catalog;
        ContextEditServices services; // the store, the usage reporter (every event goes there), ...
        std::shared_ptr<FocusReturn> focus; // none without a window system to ask
        std::shared_ptr<ContextEditFeedback> feedback; // failed edits, shown in a line under the table
        const ShortcutStore* shortcuts = nullptr; // the user's keys for the window's commands; none: no keys
        std::function<void(std::int64_t)> showContextInMainApp;
        std::function<AppLanguage::Resolved()> language;
        std::function<void()> onClose; // after every close, once the close has returned
        std::function<AppCalendar()> calendar; // the app-language calendar
        // Takes the user back to a context's work; false when no installed app has its id.
        std::function<bool(const WorkEnvironment&)> openEnvironment;
        // The same, but only when the app already shows a window.
        std::function<void(const WorkEnvironment&)> openEnvironmentIfLaunched;
        std::function<bool(const std::string& bundleID)> isInstalled;
        // The toolbar's flow bar, shown while recording is on; none: no flow bar.
        std::shared_ptr<FlowModeState> flow;
        std::shared_ptr<TodayTotals> todayTotals; // kept counting while the flow bar shows figures
        std::shared_ptr<FlowBarDisplay> flowDisplay; // none: every piece shown
    };

    explicit ContextMonitorWindow(Sources sources);
    ~ContextMonitorWindow() override;

    // Opens the monitor (recording how it was opened) or brings it forward.
    void showMonitor(UsageEvent::MonitorSource source);
    // Closes the monitor while the user looks at it, else shows it.
    void toggle(UsageEvent::MonitorSource source);
    bool isOpen() const;
    // The content while open; none while closed.
    ContextMonitorContent* content() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The marked controls' widgets: a change of their place or showing marks them again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restoreFrame();
    void saveSize();
    void markControls();
    void followMarkedControls();

    Sources sources_;
    QPointer<ContextMonitorContent> content_;
    QTimer resizeEnd_;
    QTimer marksDue_; // marks once the layout's changes of one turn are done
    std::unique_ptr<X11WindowMarks> marks_; // none off X11
};

} // namespace quorvel
