#pragma once

#include <vector>

#include <QWidget>

#include "Quorvel/Sidebar/SidebarRows.hpp"

namespace quorvel {

class AccessibleStandIn;

// Draws one stack of sidebar rows and hands the pointer's hover and clicks to the model. Its
// height is the stack's; it takes the width it is given. For assistive technology each row is a
// button named by its title, with its trailing text, the selected one read as selected; its press
// is a click.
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
    void resizeEvent(QResizeEvent* event) override;

private:
    // One stand-in per row, named and placed over it.
    void placeStandIns();

    SidebarRows rows_;
    std::vector<AccessibleStandIn*> standIns_; // children, as many as there were rows at most
};

} // namespace quorvel
