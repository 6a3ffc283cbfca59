#pragma once

#include <functional>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/FlowBar/FlowBar.hpp"
#include "SharedUI/FlowBar/FlowBarContent.hpp"
#include "SharedUI/FlowBar/FlowBarTransition.hpp"

namespace quorvel {

class AccessibleStandIn;

// Draws a FlowBar as a translucent capsule and forwards presses: the flow button toggles, a right
// or control press anywhere opens the display menu. The button is a Tab stop: Space presses it,
// and the Menu key or Shift+F10 opens the display menu at the bar. It ticks at the start of every
// minute; the switch turning and changes of the figures or the display animate with their springs.
class FlowBarWidget : public QWidget {
public:
    explicit FlowBarWidget(FlowBar& model, QWidget* parent = nullptr);
    ~FlowBarWidget() override;

    QSize sizeHint() const override;
    FlowBarTransition& transition() { return transition_; }
    // Runs the display menu of a flow bar at the global position until it closes.
    static void runDisplayMenu(QWidget* owner, const QPoint& globalPosition, const std::vector<FlowBar::MenuEntry>& entries,
        const std::function<void(FlowBarDisplay::Item)>& choose);
    // Where a display menu opened by keys goes: under the bar's leading end.
    static QPoint keyboardMenuPosition(const QWidget& bar);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void modelChanged();
    void scheduleMinuteTick();
    void openMenu(const QPoint& globalPosition);

    FlowBar& model_;
    FlowBarTransition transition_;
    AccessibleStandIn* switch_; // the flow button's Tab stop
    ChangeCallbacks::Id subscription_;
    QTimer minuteTimer_;
};

} // namespace quorvel
