#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QAbstractScrollArea>
#include <QTimer>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "Quorvel/Timetable/DayTimetable.hpp"

namespace quorvel {

// The day timetable's scroll area: it paints the model's rows under the pinned header, the
// pinned name column and the corner, scrolls where the model asks, and hands clicks, wheel
// scrolls, scroll-bar drags and the name column's resize drag to the model. A user scroll ends
// following now; the model's own scrolls do not. The now marker moves every minute.
class DayTimetableWidget : public QAbstractScrollArea {
public:
    using ProjectLookup = std::function<std::optional<ProjectRecord>(std::optional<std::int64_t>)>;

    static constexpr double resizeHandleWidth = 6;

    // The model must outlive the widget.
    explicit DayTimetableWidget(DayTimetable& model, QWidget* parent = nullptr);
    ~DayTimetableWidget() override;

    void setProjectLookup(ProjectLookup lookup);
    // Called with the proposed width while the user drags the name column's edge; without one
    // the model takes the width as it comes.
    void setNameColumnResizer(std::function<void(double)> resize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void contentChanged();
    void armMinuteTimer();
    QPointF offset() const;
    bool overResizeHandle(QPointF point) const;
    bool headerClick(QPointF point);

    DayTimetable& model_;
    ModelListeners<DayTimetable::Change>::Id listener_;
    ProjectLookup projects_;
    std::function<void(double)> resizeNameColumn_;
    std::optional<std::pair<double, double>> resizeStart_; // pointer x and column width at the start
    QTimer minuteTimer_;
};

} // namespace quorvel
