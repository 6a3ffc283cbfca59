#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Foundation/NotificationCenter.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorChartRow.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorWindow.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QAction;
class QTreeView;

namespace quorvel {

class ContextMonitorChartRowWidget;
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

private:
    void reload();
    void reloadCharts();
    ContextMonitorChartRow chartRowNow() const;
    void saveColumnWidths();
    // What each shown row's cell of the column needs, for the column fitter.
    std::vector<double> contentWidths(int column) const;
    void selectionChangedInView();
    void headerClicked(int column);
    void activated(const QModelIndex& index);
    void updateActions();
    void startNewContext();

    const ContextMonitorWindow::Sources sources_;
    std::shared_ptr<ContextMonitorState> state_;
    ContextMonitorTableModel* model_ = nullptr;
    QTreeView* table_ = nullptr;
    ContextMonitorChartRowWidget* chartRow_ = nullptr;
    NotificationObserver settingsObserver_;
    ChangeCallbacks::Id stateCallback_ = 0;
    QAction* newAction_ = nullptr;
    QAction* pinAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* closeKey_ = nullptr; // closes the selected open contexts, else reopens the closed ones
    std::unique_ptr<StoreNewContextSheet> newContext_;
    QPointer<NewContextSheetWidget> newContextSheet_;
    QTimer minute_;
    bool isSyncingSelection_ = false;
};

} // namespace quorvel
