#pragma once

#include <array>

#include <QWidget>

#include "Quorvel/Day/DayNavigationControl.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"

namespace quorvel {

// Draws the day navigation's two capsules and hands the pointer to the model. Each button has a
// stand-in named for assistive technology, which clicks it as the pointer would.
class DayNavigationControlWidget : public QWidget {
public:
    explicit DayNavigationControlWidget(DayNavigationControl control, QWidget* parent = nullptr);

    // A new title or new actions; the hover is kept.
    void setControl(DayNavigationControl control);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void nameButtons();

    DayNavigationControl control_;
    std::array<AccessibleStandIn*, 3> standIns_ {}; // previous, now, next
};

} // namespace quorvel
