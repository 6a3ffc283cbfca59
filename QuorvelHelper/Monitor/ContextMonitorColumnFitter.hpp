#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QHeaderView>
#include <QObject>
#include <QPointer>

class QTreeView;

namespace quorvel {

// Fits a column of the monitor's table to its content when the divider at its right edge in the
// header is double-clicked: as wide as its widest cell or its title, within the column's limits.
// It takes the header's double clicks in place of the header's own fitting, and fits nothing when
// the pointer moved 3 points or more before the button came up.
class ContextMonitorColumnFitter final : public QObject {
public:
    struct Limits {
        double minimum = 0;
        double maximum = 1e6;
    };

    ContextMonitorColumnFitter(QTreeView& table, std::function<std::vector<double>(int column)> contentWidths,
        std::function<Limits(int column)> limits);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pending {
        int column = 0;
        double width = 0;
        double x = 0;
        int sortSection = 0;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
    };
    void fit(const Pending& pending);

    const QPointer<QHeaderView> header_;
    const std::function<std::vector<double>(int)> contentWidths_;
    const std::function<Limits(int)> limits_;
    std::optional<Pending> pending_;
    double farthestMove_ = 0;
};

} // namespace quorvel
