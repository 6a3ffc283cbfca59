#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "ContextCore/Day/DayTotal.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorChartRow.hpp"

namespace quorvel {

class DayTotalBandWidget;
class DayTotalLegendWidget;

// The monitor's day total card. In its list form the legend (kind, duration, share of the day)
// over the band; in its compact form today's productive time as one figure, the over-budget and
// unproductive times, and the band. Hovering a band segment or a legend row highlights its kind;
// in the compact form the highlighted kind's time and share replace the summary.
class ContextMonitorDayTotalCardWidget final : public QWidget {
public:
    using Form = ContextMonitorChartRow::Form;

    explicit ContextMonitorDayTotalCardWidget(QWidget* parent = nullptr);

    void setSlices(std::vector<DayTotal::Slice> slices, double dayLength, AppLanguage::Resolved language);
    Form form() const { return form_; }
    void setForm(Form form);
    // The legend's width, which the list form needs.
    double legendWidth() const;
    std::optional<DayTotal::Kind> highlight() const { return bandHover_ ? bandHover_ : rowHover_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh(bool relayout);
    void layOut();
    void paintCompact(QPainter& painter) const;

    std::vector<DayTotal::Slice> slices_;
    double dayLength_ = 0;
    AppLanguage::Resolved language_ = AppLanguage::Resolved::english;
    Form form_ = Form::list;
    std::optional<DayTotal::Kind> bandHover_;
    std::optional<DayTotal::Kind> rowHover_;
    DayTotalLegendWidget* legend_ = nullptr;
    DayTotalBandWidget* band_ = nullptr;
};

} // namespace quorvel
