#pragma once

#include <QWidget>

#include "Quorvel/Onboarding/StepDots.hpp"

namespace quorvel {

// Draws the progress dots centred in its rectangle: lit ones in the accent, later ones faint.
class StepDotsWidget : public QWidget {
public:
    explicit StepDotsWidget(QWidget* parent = nullptr);

    void setDots(StepDots dots);
    const StepDots& dots() const { return dots_; }
    // Where dot `index` is drawn, in this widget's coordinates.
    QRectF dotRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StepDots dots_;
};

} // namespace quorvel
