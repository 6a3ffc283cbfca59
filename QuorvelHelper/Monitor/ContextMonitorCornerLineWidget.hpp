#pragma once

#include <QWidget>

class QTreeView;

namespace quorvel {

// Carries the table header's bottom line across the corner above the vertical scroll bar, which
// the header does not reach. Shown only while the scroll bar takes room of its own and is shown;
// it follows the bar and the header as they move, and lets every click through.
class ContextMonitorCornerLineWidget final : public QWidget {
public:
    explicit ContextMonitorCornerLineWidget(QTreeView& table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleUpdate();
    void updateFrame();

    QTreeView& table_;
    bool isUpdateQueued_ = false;
};

} // namespace quorvel
