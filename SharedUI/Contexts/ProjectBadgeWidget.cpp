#include "SharedUI/Contexts/ProjectBadgeWidget.hpp"

#include <cmath>
#include <limits>

#include <QPainter>

namespace quorvel {

ProjectBadgeWidget::ProjectBadgeWidget(ProjectBadge badge, QWidget* parent)
    : QWidget(parent)
    , badge_(std::move(badge))
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize ProjectBadgeWidget::sizeHint() const
{
    const QSizeF size = badge_.size(std::numeric_limits<double>::infinity());
    return { static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())) };
}

void ProjectBadgeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    badge_.paint(painter, { 0, 0 }, width());
}

} // namespace quorvel
