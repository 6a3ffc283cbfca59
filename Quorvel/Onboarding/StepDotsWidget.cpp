#include "Quorvel/Onboarding/StepDotsWidget.hpp"

#include <QPainter>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

StepDotsWidget::StepDotsWidget(QWidget* parent)
    : QWidget(parent)
{
}

void StepDotsWidget::setDots(StepDots dots)
{
    dots_ = dots;
    update();
}

QRectF StepDotsWidget::dotRect(int index) const
{
    const double left = (width() - dots_.width()) / 2 + index * (StepDots::side + StepDots::spacing);
    return { left, (height() - StepDots::side) / 2, StepDots::side, StepDots::side };
}

void StepDotsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int index = 0; index < dots_.count; ++index) {
        painter.setBrush(dots_.isLit(index) ? QtTheme::color(ColorToken::accent) : QtTheme::color(ColorToken::quaternaryLabel));
        painter.drawEllipse(dotRect(index));
    }
}

} // namespace quorvel
