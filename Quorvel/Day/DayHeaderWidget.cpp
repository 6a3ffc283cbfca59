#include "Quorvel/Day/DayHeaderWidget.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "Quorvel/Day/DayNavigationControlWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

double headerRowHeight()
{
    const double title = QFontMetricsF(QtFonts::font(DayHeader::dateStyle)).height();
    return std::max(title, DayNavigationControl::height);
}

} // namespace

DayHeaderWidget::DayHeaderWidget(
    DayNavigationControl navigation, std::function<void(double)> onContentWidthChange, QWidget* parent)
    : QWidget(parent)
    , navigation_(new DayNavigationControlWidget(std::move(navigation), this))
    , onContentWidthChange_(std::move(onContentWidthChange))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DayHeaderWidget::setDate(Date date, const AppCalendar& calendar, AppLanguage::Resolved language)
{
    title_ = DayHeader::title(date, calendar, language);
    const int year = calendar.component(AppCalendar::Component::year, date);
    if (!samples_ || samples_->year != year || samples_->language != language || !(samples_->calendar == calendar))
        samples_ = Samples { year, language, calendar, DayHeader::samplesWidth(date, calendar, language, QtFonts::measure()) };
    titleAreaWidth_ = std::max(samples_->width, DayHeader::titleWidth(title_, QtFonts::measure()));
    const double x = DayHeader::navigationX(titleAreaWidth_);
    const double y = DayHeader::top + (headerRowHeight() - DayNavigationControl::height) / 2;
    const QSize size = navigation_->sizeHint();
    navigation_->setGeometry(static_cast<int>(std::ceil(x)), static_cast<int>(std::round(y)), size.width(), size.height());
    const double width = std::ceil(DayHeader::contentWidth(titleAreaWidth_, size.width()));
    if (width != contentWidth_) {
        contentWidth_ = width;
        updateGeometry();
        if (onContentWidthChange_)
            onContentWidthChange_(width);
    }
    update();
}

void DayHeaderWidget::setNavigation(DayNavigationControl navigation)
{
    navigation_->setControl(std::move(navigation));
}

QSize DayHeaderWidget::sizeHint() const
{
    return { static_cast<int>(contentWidth_), static_cast<int>(std::ceil(DayHeader::top + headerRowHeight() + DayHeader::bottom)) };
}

void DayHeaderWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QtTheme::color(ColorToken::label));
    const QFont dateFont = QtFonts::font(DayHeader::dateStyle);
    const QFont weekdayFont = QtFonts::font(DayHeader::weekdayStyle);
    const QFontMetricsF dateMetrics(dateFont);
    // Both texts share the first baseline, centred with the navigation.
    const double baseline = DayHeader::top + (headerRowHeight() - dateMetrics.height()) / 2 + dateMetrics.ascent();
    const QString date = QString::fromStdString(title_.date);
    painter.setFont(dateFont);
    painter.drawText(QPointF(DayHeader::leading, baseline), date);
    painter.setFont(weekdayFont);
    painter.drawText(QPointF(DayHeader::leading + dateMetrics.horizontalAdvance(date) + DayHeader::titleSpacing, baseline),
        QString::fromStdString(title_.weekday));
}

} // namespace quorvel
