#pragma once

#include <QWidget>

#include "Quorvel/Timetable/DayTimetable.hpp"
#include "Quorvel/Timetable/DayTimetableWidget.hpp"

namespace quorvel {

// The timeline section's content: a separator, the lane of the day's all-day events (labelled,
// at least 22 points tall, also without events or calendar access), a thicker separator, and
// the timetable's scroll area.
class DayTimetableView : public QWidget {
public:
    explicit DayTimetableView(DayTimetable& model, QWidget* parent = nullptr);
    ~DayTimetableView() override;

    DayTimetableWidget& timetable() { return *timetable_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutLane();
    double laneTop() const { return 1; }

    DayTimetable& model_;
    ModelListeners<DayTimetable::Change>::Id listener_;
    DayTimetableWidget* timetable_;
};

} // namespace quorvel
