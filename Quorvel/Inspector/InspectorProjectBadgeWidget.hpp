#pragma once

#include <QWidget>

#include "SharedUI/Contexts/ProjectBadge.hpp"

namespace quorvel {

// The project badge of the inspector's header: the full badge when its width fits, else the badge
// 52 points wide with the name cut, else only the mark. It asks for its full width and gives way
// down to the mark's.
class InspectorProjectBadgeWidget : public QWidget {
public:
    enum class Shown { full, shortened, mark };
    static constexpr double shortenedWidth = 52;

    explicit InspectorProjectBadgeWidget(ProjectRecord project, QWidget* parent = nullptr);

    Shown shown() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectBadge badge_;
    ProjectBadge mark_;
};

} // namespace quorvel
