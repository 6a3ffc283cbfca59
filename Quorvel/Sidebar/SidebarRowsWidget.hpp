#pragma once

#include <QWidget>

#include "Quorvel/Sidebar/SidebarRows.hpp"

namespace quorvel {

// Draws one stack of sidebar rows and hands the pointer's hover and clicks to the model. Its
// height is the stack's; it takes the width it is given.
class SidebarRowsWidget : public QWidget {
public:
    explicit SidebarRowsWidget(SidebarRows rows, QWidget* parent = nullptr);

    // New rows (another selection, an update that appeared); the hover is kept.
    void setRows(SidebarRows rows);
    const SidebarRows& rows() const { return rows_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SidebarRows rows_;
};

} // namespace quorvel
