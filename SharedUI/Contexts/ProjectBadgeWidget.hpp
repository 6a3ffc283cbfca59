#pragma once

#include <QWidget>

#include "SharedUI/Contexts/ProjectBadge.hpp"

namespace quorvel {

// Draws a ProjectBadge at its natural size, or narrower (the name cut) when given less width.
class ProjectBadgeWidget : public QWidget {
public:
    explicit ProjectBadgeWidget(ProjectBadge badge, QWidget* parent = nullptr);

    const ProjectBadge& badge() const { return badge_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectBadge badge_;
};

} // namespace quorvel
