#include "Quorvel/Inspector/InspectorProjectBadgeWidget.hpp"

#include <cmath>
#include <limits>

#include <QPainter>

namespace quorvel {
namespace {

constexpr double unlimited = std::numeric_limits<double>::infinity();

QSize whole(QSizeF size)
{
    return { static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())) };
}

} // namespace

InspectorProjectBadgeWidget::InspectorProjectBadgeWidget(ProjectRecord project, QWidget* parent)
    : QWidget(parent)
    , badge_ { .project = project, .isCompact = false, .dim = 1, .showsName = true }
    , mark_ { .project = std::move(project), .isCompact = false, .dim = 1, .showsName = false }
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(QString::fromStdString(badge_.project.name));
}

InspectorProjectBadgeWidget::Shown InspectorProjectBadgeWidget::shown() const
{
    if (width() >= sizeHint().width())
        return Shown::full;
    return width() >= shortenedWidth ? Shown::shortened : Shown::mark;
}

QSize InspectorProjectBadgeWidget::sizeHint() const
{
    return whole(badge_.size(unlimited));
}

QSize InspectorProjectBadgeWidget::minimumSizeHint() const
{
    return whole(mark_.size(unlimited));
}

void InspectorProjectBadgeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto draw = [&](const ProjectBadge& badge, double width) {
        const QSizeF size = badge.size(width);
        badge.paint(painter, QPointF(0, (height() - size.height()) / 2), width);
    };
    switch (shown()) {
    case Shown::full:
        draw(badge_, unlimited);
        break;
    case Shown::shortened:
        draw(badge_, shortenedWidth);
        break;
    case Shown::mark:
        draw(mark_, unlimited);
        break;
    }
}

} // namespace quorvel
