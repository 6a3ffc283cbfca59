#pragma once

#include <QWidget>

#include "Quorvel/Sidebar/MonthCalendar.hpp"

namespace quorvel {

// Draws the sidebar's month calendar from its model and hands clicks and keys to it: the arrows
// move the selected day, Page Up and Page Down show the month before and after. The model must
// outlive the widget.
class MonthCalendarWidget : public QWidget {
public:
    explicit MonthCalendarWidget(MonthCalendar& calendar, QWidget* parent = nullptr);
    ~MonthCalendarWidget() override;
    MonthCalendarWidget(const MonthCalendarWidget&) = delete;
    MonthCalendarWidget& operator=(const MonthCalendarWidget&) = delete;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showName();

    MonthCalendar& calendar_;
    ModelListeners<MonthCalendar::Change>::Id listener_;
};

} // namespace quorvel
