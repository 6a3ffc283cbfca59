#include "Quorvel/Day/DayNavigationControlWidget.hpp"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {
namespace {

QRectF qRect(const Rect& rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

Point point(const QPointF& position)
{
    return { position.x(), position.y() };
}

QPainterPath capsule(const QRectF& box)
{
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return path;
}

} // namespace

DayNavigationControlWidget::DayNavigationControlWidget(DayNavigationControl control, QWidget* parent)
    : QWidget(parent)
    , control_(std::move(control))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    NonTextControls::mark(*this);
    const Size size = DayNavigationControl::size();
    setFixedSize(static_cast<int>(size.width), static_cast<int>(size.height));
    for (std::size_t index = 0; index < standIns_.size(); ++index) {
        const auto segment = DayNavigationControl::segments[index];
        standIns_[index] = new AccessibleStandIn([this, segment] { control_.click(segment); }, this);
        standIns_[index]->setGeometry(qRect(DayNavigationControl::frame(segment)).toRect());
    }
    nameButtons();
}

void DayNavigationControlWidget::setControl(DayNavigationControl control)
{
    control_ = std::move(control);
    if (underMouse())
        control_.hover(point(mapFromGlobal(QCursor::pos())));
    nameButtons();
    update();
}

void DayNavigationControlWidget::nameButtons()
{
    for (std::size_t index = 0; index < standIns_.size(); ++index)
        standIns_[index]->setName(control_.accessibilityLabel(DayNavigationControl::segments[index]));
}

QSize DayNavigationControlWidget::sizeHint() const
{
    const Size size = DayNavigationControl::size();
    return { static_cast<int>(size.width), static_cast<int>(size.height) };
}

void DayNavigationControlWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = QtTheme::color(ColorToken::label);
    for (const Rect& box : DayNavigationControl::capsules()) {
        const QPainterPath shape = capsule(qRect(box));
        painter.fillPath(shape, QtTheme::color(ColorToken::label, DayNavigationControl::capsuleOpacity));
        painter.save();
        painter.setClipPath(shape);
        for (const auto segment : DayNavigationControl::segments) {
            const double opacity = control_.fillOpacity(segment);
            const QRectF frame = qRect(DayNavigationControl::frame(segment));
            if (opacity > 0 && shape.contains(frame.center()))
                painter.fillRect(frame, QtTheme::color(ColorToken::label, opacity));
        }
        painter.restore();
    }
    const qreal ratio = devicePixelRatioF();
    for (const auto segment : DayNavigationControl::segments) {
        const QRectF frame = qRect(DayNavigationControl::frame(segment));
        if (const auto symbol = DayNavigationControl::symbol(segment)) {
            QImage image = SymbolIcons::image(*symbol, static_cast<int>(DayNavigationControl::symbolSize * ratio), ink);
            if (!image.isNull()) {
                image.setDevicePixelRatio(ratio);
                const double side = DayNavigationControl::symbolSize;
                painter.drawImage(QPointF(frame.center().x() - side / 2, frame.center().y() - side / 2), image);
            }
            continue;
        }
        painter.setFont(QtFonts::font(TextStyle::bodySemibold));
        painter.setPen(ink);
        const QString title = painter.fontMetrics().elidedText(
            QString::fromStdString(control_.nowTitle()), Qt::ElideRight, static_cast<int>(frame.width()));
        painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, title);
    }
}

void DayNavigationControlWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (control_.hover(point(event->position())))
        update();
}

void DayNavigationControlWidget::leaveEvent(QEvent*)
{
    if (control_.hover(std::nullopt))
        update();
}

void DayNavigationControlWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    control_.press(point(event->position()));
    update();
}

void DayNavigationControlWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    update();
    control_.release(point(event->position())); // may replace this widget's control
}

} // namespace quorvel
