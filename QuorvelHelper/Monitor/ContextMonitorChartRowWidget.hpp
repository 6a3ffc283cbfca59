#pragma once

#include <QWidget>

#include "QuorvelHelper/Monitor/ContextMonitorChartRow.hpp"

namespace quorvel {

class ContextMonitorDayTotalCardWidget;
class HourlyUsageChartWidget;
class OpenContextChartWidget;

// Draws a ContextMonitorChartRow under the monitor's table: each chart in a rounded card that
// shares the free width, the day total card at its own width on the trailing side, in its list
// form while the row can hold it and its compact form otherwise.
class ContextMonitorChartRowWidget final : public QWidget {
public:
    explicit ContextMonitorChartRowWidget(ContextMonitorChartRow row, QWidget* parent = nullptr);

    void setRow(ContextMonitorChartRow row);
    const ContextMonitorChartRow& row() const { return row_; }
    ContextMonitorDayTotalCardWidget& dayTotalCard() const { return *dayTotal_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void chooseForm();

    ContextMonitorChartRow row_;
    QWidget* openCountCard_ = nullptr;
    QWidget* hourlyCard_ = nullptr;
    QWidget* dayTotalCard_ = nullptr;
    QWidget* leadingSpace_ = nullptr; // pushes a lone day total card to the trailing edge
    OpenContextChartWidget* openCount_ = nullptr;
    HourlyUsageChartWidget* hourly_ = nullptr;
    ContextMonitorDayTotalCardWidget* dayTotal_ = nullptr;
};

} // namespace quorvel
