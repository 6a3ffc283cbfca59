#pragma once

#include <QTimer>
#include <QWidget>

#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/FlowBarContent.hpp"

namespace quorvel {

class FlowBar;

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

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void modelChanged();
    void scheduleMinuteTick();
    void openMenu(const QPoint& globalPosition);

    FlowBar& model_;
    ChangeCallbacks::Id subscription_;
    QTimer minuteTimer_;
};

} // namespace quorvel
