#pragma once

#include <QWidget>

namespace quorvel {

// The rounded box behind the rows of a settings form's group: the raised surface with a
// hairline edge.
class GroupBoxWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvel
