#include "SharedUI/Contexts/ProductivityPickerWidget.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

ProductivityPickerWidget::ProductivityPickerWidget(std::shared_ptr<ProductivityPicker> picker, QWidget* parent)
    : QWidget(parent)
    , picker_(std::move(picker))
{
    setFocusPolicy(Qt::NoFocus);
    NonTextControls::mark(*this);
    setFont(QtFonts::font(TextStyle::body));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    listener_ = picker_->listeners().add([this] { follow(); });
    follow();
}

ProductivityPickerWidget::~ProductivityPickerWidget()
{
    picker_->listeners().remove(listener_);
}

double ProductivityPickerWidget::titleWidth(const std::string& title)
{
    return QFontMetricsF(QtFonts::font(TextStyle::body)).horizontalAdvance(QString::fromStdString(title));
}

void ProductivityPickerWidget::follow()
{
    setAccessibleName(QString::fromStdString(picker_->accessibleName()));
    updateGeometry();
    setFixedSize(sizeHint());
    update();
}

QSize ProductivityPickerWidget::sizeHint() const
{
    return { static_cast<int>(std::ceil(picker_->width())), height };
}

QRectF ProductivityPickerWidget::segmentRect(int segment) const
{
    return { segment * picker_->segmentWidth(), 0, picker_->segmentWidth(), static_cast<double>(height) };
}

void ProductivityPickerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(0, 0, picker_->width(), height), cornerRadius, cornerRadius);
    painter.fillPath(track, QtTheme::color(ColorToken::neutralFill));
    if (const auto selected = picker_->selectedSegment()) {
        QPainterPath raised;
        const QRectF rect = segmentRect(*selected).adjusted(inset, inset, -inset, -inset);
        raised.addRoundedRect(rect, cornerRadius - inset, cornerRadius - inset);
        painter.fillPath(raised, QtTheme::color(ColorToken::selectedSegment));
        painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
        painter.drawPath(raised);
    }
    painter.setPen(QtTheme::color(ColorToken::label));
    const auto& titles = picker_->titles();
    for (int index = 0; index < static_cast<int>(titles.size()); ++index)
        painter.drawText(segmentRect(index), Qt::AlignCenter, QString::fromStdString(titles[static_cast<std::size_t>(index)]));
}

void ProductivityPickerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (const auto segment = picker_->segmentAt(event->position().x()))
        picker_->click(*segment);
    event->accept();
}

} // namespace quorvel
