#include "QuorvelHelper/Monitor/ContextMonitorChartRowWidget.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "QuorvelHelper/Monitor/ContextMonitorDayTotalCardWidget.hpp"
#include "SharedUI/Charts/HourlyUsageChartWidget.hpp"
#include "SharedUI/Charts/OpenContextChartWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

    using Row = ContextMonitorChartRow;

    // The raised, rounded frame around one card's content.
    class ChartCard final : public QWidget {
    public:
        ChartCard(QWidget* content, bool fillsWidth, QWidget* parent)
            : QWidget(parent)
        {
            auto* layout = new QHBoxLayout(this);
            layout->setContentsMargins(static_cast<int>(Row::cardHorizontalPadding), static_cast<int>(Row::cardVerticalPadding),
                static_cast<int>(Row::cardHorizontalPadding), static_cast<int>(Row::cardVerticalPadding));
            layout->addWidget(content);
            content->setParent(this);
            content->setFixedHeight(static_cast<int>(Row::cardHeight));
            if (fillsWidth) {
                setMinimumWidth(static_cast<int>(Row::chartCardMinimumWidth));
                setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            } else {
                setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            }
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath path;
            path.addRoundedRect(frame, Row::cardCornerRadius, Row::cardCornerRadius);
            painter.fillPath(path, QtTheme::color(ColorToken::surface));
            painter.strokePath(path, QPen(QtTheme::color(ColorToken::separator), 1));
        }
    };

} // namespace

ContextMonitorChartRowWidget::ContextMonitorChartRowWidget(ContextMonitorChartRow row, QWidget* parent)
    : QWidget(parent)
    , row_(row)
    , openCount_(new OpenContextChartWidget(row.openCount))
    , hourly_(new HourlyUsageChartWidget(row.hourly))
    , dayTotal_(new ContextMonitorDayTotalCardWidget)
{
    openCountCard_ = new ChartCard(openCount_, true, this);
    hourlyCard_ = new ChartCard(hourly_, true, this);
    dayTotalCard_ = new ChartCard(dayTotal_, false, this);
    leadingSpace_ = new QWidget(this);
    leadingSpace_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    const int margin = static_cast<int>(Row::margin);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(static_cast<int>(Row::spacing));
    layout->addWidget(openCountCard_);
    layout->addWidget(hourlyCard_);
    layout->addWidget(leadingSpace_);
    layout->addWidget(dayTotalCard_);
    setFixedHeight(static_cast<int>(Row::cardHeight + 2 * Row::cardVerticalPadding + 2 * Row::margin));
    setRow(std::move(row));
}

void ContextMonitorChartRowWidget::setRow(ContextMonitorChartRow row)
{
    row_ = std::move(row);
    openCount_->setChart(row_.openCount);
    hourly_->setChart(row_.hourly);
    dayTotal_->setSlices(row_.slices, row_.dayLength, row_.openCount.language);
    openCountCard_->setVisible(row_.shows.openCount);
    hourlyCard_->setVisible(row_.shows.hourly);
    dayTotalCard_->setVisible(row_.shows.dayTotal);
    leadingSpace_->setVisible(row_.shows.dayTotal && row_.chartCardCount() == 0);
    chooseForm();
}

void ContextMonitorChartRowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chooseForm();
}

void ContextMonitorChartRowWidget::chooseForm()
{
    const auto form = row_.form(width() - 2 * Row::margin, dayTotal_->legendWidth());
    if (form == dayTotal_->form())
        return;
    dayTotal_->setForm(form);
    // The card's width changes with the form: lay the row out again now, not a turn later.
    dayTotalCard_->layout()->invalidate();
    layout()->invalidate();
    layout()->activate();
}

} // namespace quorvel
