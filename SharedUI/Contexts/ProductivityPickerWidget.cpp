#include "SharedUI/Contexts/ProductivityPickerWidget.hpp"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/FocusMark.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

ProductivityPickerWidget::ProductivityPickerWidget(
    std::shared_ptr<ProductivityPicker> picker, QWidget* parent, Width width, Keyboard keyboard)
    : QWidget(parent)
    , picker_(std::move(picker))
    , width_(width)
{
    setFocusPolicy(keyboard == Keyboard::tabAndArrows ? NonTextControls::focusPolicy : Qt::NoFocus);
    NonTextControls::mark(*this);
    setFont(QtFonts::font(TextStyle::body));
    setSizePolicy(width_ == Width::fitted ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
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
    if (width_ == Width::fitted)
        setFixedSize(sizeHint());
    else
        setFixedHeight(height);
    update();
}

double ProductivityPickerWidget::segmentWidth() const
{
    const auto count = picker_->titles().size();
    if (width_ == Width::fitted || count == 0)
        return picker_->segmentWidth();
    return static_cast<double>(width()) / static_cast<double>(count);
}

QSize ProductivityPickerWidget::sizeHint() const
{
    double width = picker_->width();
    if (width_ == Width::stretched)
        width -= (ProductivityPicker::segmentPadding - stretchedTitlePadding) * static_cast<double>(picker_->titles().size());
    return { static_cast<int>(std::ceil(width)), height };
}

QRectF ProductivityPickerWidget::segmentRect(int segment) const
{
    return { segment * segmentWidth(), 0, segmentWidth(), static_cast<double>(height) };
}

void ProductivityPickerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(0, 0, segmentWidth() * static_cast<double>(picker_->titles().size()), height), cornerRadius, cornerRadius);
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
    if (hasFocus())
        FocusMark::paint(painter, track.boundingRect(), cornerRadius, palette());
}

void ProductivityPickerWidget::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = static_cast<int>(picker_->titles().size()) - 1;
    const int segment = std::clamp(picker_->selectedSegment().value_or(0) + step, 0, last);
    if (segment != picker_->selectedSegment())
        picker_->click(segment);
}

void ProductivityPickerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The model counts in its own segments' widths.
    const double scale = segmentWidth() > 0 ? picker_->segmentWidth() / segmentWidth() : 1;
    if (const auto segment = picker_->segmentAt(event->position().x() * scale))
        picker_->click(*segment);
    event->accept();
}

} // namespace quorvel
