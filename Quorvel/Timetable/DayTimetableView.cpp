#include "Quorvel/Timetable/DayTimetableView.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

namespace {

constexpr double thickSeparator = 3;

} // namespace

DayTimetableView::DayTimetableView(DayTimetable& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , timetable_(new DayTimetableWidget(model, this))
{
    listener_ = model_.listeners().add([this](DayTimetable::Change change) {
        if (change == DayTimetable::Change::events || change == DayTimetable::Change::content) {
            layoutLane();
            update();
        }
    });
    layoutLane();
}

DayTimetableView::~DayTimetableView()
{
    model_.listeners().remove(listener_);
}

void DayTimetableView::layoutLane()
{
    const int top = static_cast<int>(laneTop() + model_.allDayLaneHeight() + thickSeparator);
    const QRect area(0, top, width(), std::max(0, height() - top));
    if (timetable_->geometry() != area)
        timetable_->setGeometry(area);
}

void DayTimetableView::resizeEvent(QResizeEvent*)
{
    layoutLane();
}

void DayTimetableView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double lane = model_.allDayLaneHeight();
    painter.fillRect(rect(), QtTheme::color(ColorToken::windowBackground));
    painter.fillRect(QRectF(0, 0, width(), 1), QtTheme::color(ColorToken::separator));
    painter.fillRect(QRectF(0, laneTop() + lane, width(), thickSeparator), QtTheme::color(ColorToken::separator));

    // The label over the lane's leading corner.
    painter.setFont(QtFonts::font(TextStyle::subheadline));
    painter.setPen(QtTheme::color(ColorToken::secondaryLabel));
    painter.drawText(QRectF(14, laneTop(), model_.nameColumnWidth() - 14, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QString::fromStdString(localizedString("timetableAllDay", model_.language())));

    painter.setRenderHint(QPainter::Antialiasing);
    const double left = model_.nameColumnWidth() + 2;
    const double boxWidth = width() - left - 2;
    const QFont font = QtFonts::font(TextStyle::subheadlineSemibold);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const auto& events = model_.events().allDay;
    for (std::size_t index = 0; index < events.size(); ++index) {
        const CalendarEvent& event = events[index];
        const QRectF box(left, laneTop() + CalendarEventLane::allDayBlockY(index), boxWidth, CalendarEventLane::allDayBlockHeight);
        QPainterPath shape;
        shape.addRoundedRect(box, 5, 5);
        painter.fillPath(shape, QtTheme::color(ColorToken::windowBackground));
        painter.fillPath(shape, QColor(event.color.red, event.color.green, event.color.blue, static_cast<int>(0.18 * 255)));
        painter.setPen(QtTheme::color(ColorToken::label));
        const QRectF text = box.adjusted(6, 0, -6, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(QString::fromStdString(event.title), Qt::ElideRight, text.width()));
    }
}

} // namespace quorvel
