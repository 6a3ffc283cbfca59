#include "QuorvelHelper/Monitor/ContextMonitorDayTotalCardWidget.hpp"

#include <cmath>

#include <QPainter>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "QuorvelHelper/Monitor/ContextMonitorDayTotalCard.hpp"
#include "QuorvelHelper/Monitor/DayTotalBandWidget.hpp"
#include "SharedUI/Charts/DayTotalLegendWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

    using Card = ContextMonitorChartRow;
    constexpr double legendBandSpacing = 8;
    constexpr double rowSpacing = 2;
    constexpr double swatchSpacing = 6;
    constexpr double highlightIndent = 16;
    constexpr double belowDetail = 8;

    double textLineHeight(TextStyle style) { return QFontMetricsF(QtFonts::font(style)).height(); }

} // namespace

ContextMonitorDayTotalCardWidget::ContextMonitorDayTotalCardWidget(QWidget* parent)
    : QWidget(parent)
    , legend_(new DayTotalLegendWidget({ .rowPadding = 2 }, this))
    , band_(new DayTotalBandWidget(this))
{
    legend_->setHoverHandler([this](std::optional<DayTotal::Kind> kind) {
        rowHover_ = kind;
        refresh(false);
    });
    band_->setHoverHandler([this](std::optional<DayTotal::Kind> kind) {
        bandHover_ = kind;
        refresh(false);
    });
    refresh(true);
}

void ContextMonitorDayTotalCardWidget::setSlices(
    std::vector<DayTotal::Slice> slices, double dayLength, AppLanguage::Resolved language)
{
    slices_ = std::move(slices);
    dayLength_ = dayLength;
    language_ = language;
    refresh(true);
}

void ContextMonitorDayTotalCardWidget::setForm(Form form)
{
    if (form == form_)
        return;
    form_ = form;
    bandHover_.reset();
    rowHover_.reset();
    refresh(true);
}

double ContextMonitorDayTotalCardWidget::legendWidth() const
{
    return legend_->sizeHint().width();
}

QSize ContextMonitorDayTotalCardWidget::sizeHint() const
{
    const double width = form_ == Form::list ? legendWidth() : Card::compactWidth;
    return { static_cast<int>(std::ceil(width)), static_cast<int>(Card::cardHeight) };
}

void ContextMonitorDayTotalCardWidget::refresh(bool relayout)
{
    const auto highlight = this->highlight();
    legend_->setLegend({ .slices = slices_, .dayLength = dayLength_, .highlight = highlight, .rowPadding = 2,
        .language = language_ });
    band_->setSlices(slices_);
    band_->setHighlight(highlight);
    if (relayout) {
        legend_->setVisible(form_ == Form::list);
        setFixedWidth(sizeHint().width());
        layOut();
    }
    QWidget::update();
}

void ContextMonitorDayTotalCardWidget::layOut()
{
    if (form_ == Form::list) {
        const QSize legend = legend_->sizeHint();
        legend_->setGeometry(0, 0, legend.width(), legend.height());
        band_->setGeometry(0, static_cast<int>(legend.height() + legendBandSpacing), legend.width(),
            static_cast<int>(DayTotalBandWidget::height));
    } else {
        band_->setGeometry(0, static_cast<int>(height() - DayTotalBandWidget::height), static_cast<int>(Card::compactWidth),
            static_cast<int>(DayTotalBandWidget::height));
    }
}

void ContextMonitorDayTotalCardWidget::resizeEvent(QResizeEvent*)
{
    layOut();
}

void ContextMonitorDayTotalCardWidget::paintEvent(QPaintEvent*)
{
    if (form_ != Form::compact)
        return;
    QPainter painter(this);
    paintCompact(painter);
}

void ContextMonitorDayTotalCardWidget::paintCompact(QPainter& painter) const
{
    namespace Texts = ContextMonitorDayTotalCard;
    const double width = Card::compactWidth;
    const QColor primary = QtTheme::color(ColorToken::label);
    const QColor secondary = QtTheme::color(ColorToken::secondaryLabel);
    const int oneLine = Qt::TextSingleLine | Qt::AlignVCenter;

    double y = 0;
    painter.setFont(QtFonts::font(TextStyle::subheadline));
    painter.setPen(secondary);
    const double subheadline = textLineHeight(TextStyle::subheadline);
    painter.drawText(QRectF(0, y, width, subheadline), oneLine | Qt::AlignLeft,
        QString::fromStdString(title(ContextProductivity::productive, language_)));
    y += subheadline;
    painter.setFont(QtFonts::font(TextStyle::title3Semibold));
    painter.setPen(primary);
    const double total = textLineHeight(TextStyle::title3Semibold);
    painter.drawText(QRectF(0, y, width, total), oneLine | Qt::AlignLeft,
        QString::fromStdString(Texts::productiveTotalText(slices_, language_)));

    // The detail area sits on the band; the spacer above it takes what is left.
    painter.setFont(QtFonts::font(TextStyle::subheadline));
    const double detailTop = height() - DayTotalBandWidget::height - belowDetail - 2 * subheadline - rowSpacing;
    const auto swatchFrame = [subheadline](double top) {
        return QRectF(0, top + (subheadline - DayTotalSwatch::side) / 2, DayTotalSwatch::side, DayTotalSwatch::side);
    };
    const double textLeft = DayTotalSwatch::side + swatchSpacing;

    const auto shown = highlight();
    const auto highlighted = shown ? std::ranges::find(slices_, *shown, &DayTotal::Slice::kind) : slices_.end();
    if (highlighted == slices_.end()) {
        const std::pair<DayTotal::Kind, std::string> rows[] = {
            { DayTotal::Kind::overBudget, localizedString("contextMonitorOverBudget", language_) },
            { DayTotal::Kind::unproductive, title(ContextProductivity::unproductive, language_) },
        };
        double top = detailTop;
        for (const auto& [kind, label] : rows) {
            DayTotalLegendWidget::paintSwatch(painter, kind, swatchFrame(top));
            const QString duration
                = QString::fromStdString(Texts::durationText(Texts::seconds(slices_, kind), language_));
            const double durationWidth = QFontMetricsF(painter.font()).horizontalAdvance(duration);
            painter.setPen(primary);
            painter.drawText(QRectF(0, top, width, subheadline), oneLine | Qt::AlignRight, duration);
            painter.setPen(secondary);
            const QRectF labelFrame(textLeft, top, std::max(0.0, width - textLeft - durationWidth - 4), subheadline);
            painter.drawText(labelFrame, oneLine | Qt::AlignLeft,
                QFontMetricsF(painter.font())
                    .elidedText(QString::fromStdString(label), Qt::ElideRight, labelFrame.width()));
            top += subheadline + rowSpacing;
        }
        return;
    }
    // The highlighted kind: its name, then its time and share of the day.
    DayTotalLegendWidget::paintSwatch(painter, highlighted->kind, swatchFrame(detailTop));
    painter.setPen(primary);
    painter.drawText(QRectF(textLeft, detailTop, width - textLeft, subheadline), oneLine | Qt::AlignLeft,
        QString::fromStdString(DayTotalSwatch::title(highlighted->kind, language_)));
    const double second = detailTop + subheadline + rowSpacing;
    const QString duration = QString::fromStdString(Texts::durationText(highlighted->seconds, language_));
    const double durationWidth = QFontMetricsF(painter.font()).horizontalAdvance(duration);
    painter.drawText(QRectF(highlightIndent, second, durationWidth + 1, subheadline), oneLine | Qt::AlignLeft, duration);
    painter.setPen(secondary);
    painter.drawText(QRectF(highlightIndent + durationWidth + swatchSpacing, second, width, subheadline),
        oneLine | Qt::AlignLeft, QString::fromStdString(Texts::percentText(highlighted->seconds, dayLength_)));
}

} // namespace quorvel
