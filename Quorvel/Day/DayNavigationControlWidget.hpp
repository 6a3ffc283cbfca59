#pragma once

#include <QWidget>

#include "Quorvel/Day/DayNavigationControl.hpp"

namespace quorvel {

// Draws the day navigation's two capsules and hands the pointer to the model.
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
    DayNavigationControl control_;
};

} // namespace quorvel
