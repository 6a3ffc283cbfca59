#pragma once

#include <functional>
#include <vector>

#include <QTimer>
#include <QWidget>

#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/FlowBar.hpp"
#include "SharedUI/FlowBarContent.hpp"

namespace quorvel {

// Draws a FlowBar as a translucent capsule and forwards presses: the flow button toggles, a right
// or control press anywhere opens the display menu. It ticks at the start of every minute.
class FlowBarWidget : public QWidget {
public:
    explicit FlowBarWidget(FlowBar& model, QWidget* parent = nullptr);
    ~FlowBarWidget() override;

    QSize sizeHint() const override;

    // What every flow bar draws alike, where a layout puts it: the switch symbol, the count badge
    // and the figures or status line.
    static void paintPieces(QPainter& painter, const FlowBarContent& content, const FlowBarContent::Layout& layout,
        const FlowBarCount& badge, double symbolSize, TextStyle countStyle);
    // Runs the display menu of a flow bar at the global position until it closes.
    static void runDisplayMenu(QWidget* owner, const QPoint& globalPosition, const std::vector<FlowBar::MenuEntry>& entries,
        const std::function<void(FlowBarDisplay::Item)>& choose);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void modelChanged();
    void scheduleMinuteTick();

    FlowBar& model_;
    ChangeCallbacks::Id subscription_;
    QTimer minuteTimer_;
};

} // namespace quorvel
