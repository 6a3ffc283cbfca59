#include "Quorvel/Sidebar/MonthCalendarWidget.hpp"

#include <cmath>
#include <optional>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel {
namespace {

constexpr double chevronSymbolSize = 13;

QRectF qRect(const Rect& rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

QColor inkColor(MonthCalendar::Ink ink)
{
    switch (ink) {
    case MonthCalendar::Ink::white:
        return Qt::white;
    case MonthCalendar::Ink::red:
        return QtTheme::color(SystemColors::color(SystemColor::red));
    case MonthCalendar::Ink::primary:
        return QtTheme::color(ColorToken::label);
    case MonthCalendar::Ink::tertiary:
        break;
    }
    return QtTheme::color(ColorToken::tertiaryLabel);
}

} // namespace

MonthCalendarWidget::MonthCalendarWidget(MonthCalendar& calendar, QWidget* parent)
    : QWidget(parent)
    , calendar_(calendar)
    , listener_(calendar_.listeners().add([this](MonthCalendar::Change) {
        showName();
        update();
    }))
{
    showName();
    setFocusPolicy(NonTextControls::focusPolicy);
    NonTextControls::mark(*this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::ceil(MonthCalendar::height())));
}

MonthCalendarWidget::~MonthCalendarWidget()
{
    calendar_.listeners().remove(listener_);
}

QSize MonthCalendarWidget::sizeHint() const
{
    return { 240, static_cast<int>(std::ceil(MonthCalendar::height())) };
}

void MonthCalendarWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();
    const QColor secondary = QtTheme::color(ColorToken::secondaryLabel);

    const QRectF header(MonthCalendar::padding, 0, width - 2 * MonthCalendar::padding - 2 * MonthCalendar::chevronSide,
        MonthCalendar::headerHeight);
    painter.setFont(QtFonts::font(TextStyle::headlineSemibold));
    painter.setPen(QtTheme::color(ColorToken::label));
    const QString title = QString::fromStdString(calendar_.title());
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(painter.font()).elidedText(title, Qt::ElideRight, header.width()));

    const qreal ratio = devicePixelRatioF();
    for (const auto chevron : { MonthCalendar::Chevron::previous, MonthCalendar::Chevron::next }) {
        QImage image = SymbolIcons::image(chevron == MonthCalendar::Chevron::previous ? "chevron.left" : "chevron.right",
            static_cast<int>(std::lround(chevronSymbolSize * ratio)), secondary);
        if (image.isNull())
            continue;
        image.setDevicePixelRatio(ratio);
        const QPointF centre = qRect(MonthCalendar::chevronFrame(chevron, width)).center();
        painter.drawImage(centre - QPointF(chevronSymbolSize / 2, chevronSymbolSize / 2), image);
    }

    painter.setFont(QtFonts::font(TextStyle::subheadline));
    painter.setPen(secondary);
    const auto weekdays = calendar_.weekdaySymbols();
    for (std::size_t column = 0; column < weekdays.size() && column < 7; ++column) {
        painter.drawText(qRect(MonthCalendar::weekdayFrame(column, width)), Qt::AlignCenter | Qt::TextSingleLine,
            QString::fromStdString(weekdays[column]));
    }

    QFont dayFont = QtFonts::font(TextStyle::subheadline);
    dayFont.setWeight(QFont::Medium);
    painter.setFont(dayFont);
    const auto cells = calendar_.cells();
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const auto& cell = cells[index];
        const QRectF square = qRect(MonthCalendar::circleFrame(index, width));
        if (cell.circle != MonthCalendar::Circle::none) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QtTheme::color(SystemColors::color(
                cell.circle == MonthCalendar::Circle::red ? SystemColor::red : SystemColor::gray)));
            painter.drawEllipse(square);
        }
        painter.setPen(inkColor(cell.ink));
        painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, QString::number(cell.number));
    }
}

void MonthCalendarWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    calendar_.click({ event->position().x(), event->position().y() }, width());
}

void MonthCalendarWidget::showName()
{
    setAccessibleName(QString::fromStdString(calendar_.title())); // a reader names the calendar by its month
}

void MonthCalendarWidget::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const auto days = [&]() -> std::optional<int> {
        switch (event->key()) {
        case Qt::Key_Left:
            return -1;
        case Qt::Key_Right:
            return 1;
        case Qt::Key_Up:
            return -7;
        case Qt::Key_Down:
            return 7;
        default:
            return std::nullopt;
        }
    }();
    if (plain && days)
        calendar_.moveSelection(*days);
    else if (plain && (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown))
        calendar_.step(event->key() == Qt::Key_PageUp ? MonthCalendar::Chevron::previous : MonthCalendar::Chevron::next);
    else
        QWidget::keyPressEvent(event);
}

} // namespace quorvel
