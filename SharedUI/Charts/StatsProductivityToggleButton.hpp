#pragma once

#include <QAbstractButton>

#include "SharedUI/Charts/StatsProductivityToggles.hpp"

namespace quorvel {

// One productivity toggle of a statistics card as a plain button: it takes the focus from the
// keyboard and is pressed with the mouse or the space bar like any button, its name is the
// productivity's title and it reads as checked while on. It draws the capsule its toggle describes
// (no focus ring) and takes clicks only inside it. The row that owns it decides what a click
// changes: a click leaves the checked state alone, and a toggle from elsewhere is reported by
// toggled() for the row to take back or keep.
class StatsProductivityToggleButton : public QAbstractButton {
public:
    explicit StatsProductivityToggleButton(QWidget* parent = nullptr);

    const StatsProductivityToggles::Toggle& toggle() const { return toggle_; }
    // Takes the toggle's state and title and covers its capsule (in the parent's coordinates).
    void setToggle(StatsProductivityToggles::Toggle toggle);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void nextCheckState() override {}

private:
    // The capsule in the button's own coordinates.
    QRectF capsule() const;

    StatsProductivityToggles::Toggle toggle_;
};

} // namespace quorvel
