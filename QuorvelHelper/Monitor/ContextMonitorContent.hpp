#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorChartRow.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorColumns.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorState.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorWindow.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QAction;
class QKeyEvent;
class QTreeView;

namespace quorvel {

class ContextMonitorChartRowWidget;
class ContextMonitorFlowBarWidget;
class ContextMonitorState;
class ContextMonitorTableModel;
class NewContextSheetWidget;
class StoreNewContextSheet;

// What the monitor window shows while open: the toolbar (new context, pin, close) over the table
// of open and closed contexts. It owns the monitor's state for the time the window is open.
class ContextMonitorContent final : public QWidget {
public:
    ContextMonitorContent(const ContextMonitorWindow::Sources& sources, QWidget* parent);
    ~ContextMonitorContent() override;

    ContextMonitorState& state() const { return *state_; }
    QTreeView& table() const { return *table_; }
    ContextMonitorTableModel& model() const { return *model_; }
    ContextMonitorChartRowWidget& chartRow() const { return *chartRow_; }
    // None without a flow state to show.
    ContextMonitorFlowBarWidget* flowBar() const { return flowBar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void reloadCharts();
    // Shows the flow bar while recording is on and keeps today's totals counting while it shows them.
    void updateFlowBar();
    ContextMonitorChartRow chartRowNow() const;
    // The widths as the user left them, not as the table's width makes them.
    void saveColumnWidths();
    // Fits the columns to the table's width from their own widths; `held`, the column the user is
    // resizing, keeps the width asked for while the others can give room.
    void fitTable(std::optional<int> held = std::nullopt);
    // What each shown row's cell of the column needs, for the column fitter.
    std::vector<double> contentWidths(int column) const;
    void selectionChangedInView();
    // A group header's click, or Space or Return on the header that has the keyboard.
    void actOnHeader(const QModelIndex& index);
    // The keys that walk the rows and fold the groups; true when the key was taken.
    bool walk(const QKeyEvent& key);
    // Makes the row current: a context row is then the selection alone, a header has the keyboard
    // and the selection is empty.
    void moveTo(const QModelIndex& index);
    // Whether the header has the keyboard, for its mark.
    bool hasKeyboard(const QModelIndex& index) const;
    void headerClicked(int column);
    void activated(const QModelIndex& index);
    void updateActions();
    void startNewContext();
    void placeReturnButtons();
    // The user's key for an action; none while the new-context sheet is up.
    QKeySequence userKey(ShortcutAction action) const;
    // Back to a context's work; a double click only brings forward an app that is running.
    void returnTo(const std::optional<WorkEnvironment>& environment);

    const ContextMonitorWindow::Sources sources_;
    std::shared_ptr<ContextMonitorState> state_;
    ContextMonitorTableModel* model_ = nullptr;
    QTreeView* table_ = nullptr;
    ContextMonitorChartRowWidget* chartRow_ = nullptr;
    NotificationObserver settingsObserver_;
    ChangeCallbacks::Id stateCallback_ = 0;
    ContextMonitorFlowBarWidget* flowBar_ = nullptr;
    QAction* flowBarItem_ = nullptr;
    ChangeCallbacks::Id flowCallback_ = 0;
    ChangeCallbacks::Id displayCallback_ = 0;
    QAction* newAction_ = nullptr;
    QAction* pinAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* closeKey_ = nullptr; // closes the selected open contexts, else reopens the closed ones
    QAction* returnKey_ = nullptr; // returns to the one selected context
    std::unique_ptr<StoreNewContextSheet> newContext_;
    QPointer<NewContextSheetWidget> newContextSheet_;
    QTimer minute_;
    bool isSyncingSelection_ = false;
    // The header that the keys moved to, while it is current.
    std::optional<ContextMonitorState::Section::Kind> keyboardHeader_;
    ContextMonitorColumns::Widths ownWidths_ {}; // the columns' own widths, as the user left them
    bool isFitting_ = false;
};

} // namespace quorvel
