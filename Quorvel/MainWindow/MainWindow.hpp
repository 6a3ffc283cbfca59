#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QMainWindow>

#include "Quorvel/MainWindow/HelperWatchdogBanner.hpp"
#include "Quorvel/Commands/MainMenus.hpp"
#include "Quorvel/Commands/MainWindowCommands.hpp"
#include "Quorvel/Commands/MainWindowRequests.hpp"
#include "Quorvel/MainWindow/ContentView.hpp"
#include "Quorvel/MainWindow/MainWindowSelection.hpp"
#include "Quorvel/MainWindow/ContentViewWidget.hpp"

namespace quorvel {

class AppUpdater;
class ContextEditAlerts;
class ContextEditSheets;
class DayTimetableWidget;
class PermissionGate;
class PermissionGateView;
class X11WindowMarks;

// One main window, titled with the app's name: 1200 x 760 with the window manager's decorations,
// a size that what it shows does not change (its smallest size stays within the screen's work
// area); the toolbar (hidden while the permission gate stands in place of the content), the helper
// watchdog's banner, the banner of what keeps the helper from recording and the one of recording
// turned off at the top, the notice of a failed context edit under them, and the content below. It registers
// with the main window selection when it is first shown, tells it when it becomes the active
// window, and takes the context that is pending for it (on first show and whenever one is asked
// for) to show it. Deletes itself when closed.
class MainWindow : public QMainWindow {
public:
    static constexpr int defaultWidth = 1200;
    static constexpr int defaultHeight = 760;

    // What the window's menus act through: the commands' system questions and the rest of the
    // menus' inputs for the window's commands. The app menu's Quit is the program's quit command
    // (QuitCommand).
    struct Menus {
        MainWindowCommands::Environment commands;
        std::function<MainMenus::Inputs(std::optional<MainWindowCommands>)> inputs;
        std::function<void()> showSettings; // none: the settings item is disabled
        std::shared_ptr<AppUpdater> updater; // none or off: no check item
        std::function<void(UsageEvent::Control)> trackClick;
    };

    // What the window's content is made from; a window without it shows only the banner.
    struct Content {
        ContentView::Environment model;
        ContentViewWidget::Environment widget;
        ContextSplitRequest::StoreSource store;
        Menus menus;
        MainContextEditActions actions; // what the window's alerts and sheets edit through
        // While it lists permissions its page stands in place of the content and the settings
        // item is disabled; none: no gate.
        PermissionGate* gate = nullptr;
    };

    MainWindow(MainWindowSelection& selection, HelperWatchdogBanner::Watchdog watchdog,
        std::optional<Content> content = std::nullopt, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The key main window's commands as the menus see them; none without content.
    std::optional<MainWindowCommands> commands() const;

    // The content's model; none for a window without content.
    ContentView* content() const { return content_.get(); }

    // The context this window was last asked to show.
    std::optional<std::int64_t> shownContextID() const { return shownContextID_; }
    // How the selection sees this window.
    const MainWindowSelection::Window& selectionWindow() const;

protected:
    bool event(QEvent* event) override;

private:
    class SelectionWindow;

    void takePendingContext();
    void addToolbar(const ContentViewWidget::Environment& environment);
    void addMenus(Menus menus, std::function<AppLanguage::Resolved()> language);
    void addRowMenus(DayTimetableWidget& timetable);
    std::vector<MenuItem> rowMenu(std::int64_t contextID) const;
    void rebuildMenus();
    void followTextEditing();
    // Shows the gate's page or the content, and enables the settings item accordingly.
    void followGate();
    // Marks the inspector's header on the window, where the helper's nudge keeps clear of it.
    void markInspectorHeader();
    // The smallest size the content needs, but never more than the screen's work area leaves
    // inside the window manager's frame: no content grows the window past the screen.
    void boundMinimumSize();

    MainWindowSelection& selection_;
    std::shared_ptr<SelectionWindow> selectionWindow_;
    MainWindowSelection::Listeners::Id listener_;
    bool registered_ = false;
    std::optional<std::int64_t> shownContextID_;
    std::shared_ptr<ContentView> content_;
    std::optional<MainWindowRequests> requests_;
    Menus menus_;
    std::unique_ptr<ContextEditAlerts> alerts_;
    ContentViewWidget* contentWidget_ = nullptr;
    PermissionGate* gate_ = nullptr;
    PermissionGateView* gateView_ = nullptr;
    QAction* settingsAction_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    ChangeCallbacks::Id gateListener_ = 0;
    std::unique_ptr<ContextEditSheets> sheets_;
    QMenu* fileMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    ChangeCallbacks::Id shortcutListener_ = 0;
    std::function<void()> showToolbarTexts_; // the toolbar's texts, and its tooltips with the shortcuts of now
    std::unique_ptr<X11WindowMarks> windowMarks_; // none off X11
    std::size_t updaterListener_ = 0;
};

} // namespace quorvel
