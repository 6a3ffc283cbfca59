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

QSize ProductivityPickerWidget::sizeHint() const
{
    double width = picker_->width();
    if (width_ == Width::stretched)
        width -= (ProductivityPicker::segmentPadding - stretchedTitlePadding) * static_cast<double>(picker_->titles().size());
    return { static_cast<int>(std::ceil(width)), height };
}

QRectF ProductivityPickerWidget::segmentRect(int segment) const
{
    if (width_ == Width::fitted) {
        const double each = picker_->segmentWidth();
        return { segment * each, 0, each, static_cast<double>(height) };
    }
    // Each segment takes its own title and an equal share of the room the titles leave, so that
    // every title has the same room on both of its sides, the longest as much as the shortest.
    const auto& titles = picker_->titles();
    double left = static_cast<double>(width());
    for (const auto& title : titles)
        left -= titleWidth(title);
    const double share = titles.empty() ? 0 : left / static_cast<double>(titles.size());
    double x = 0;
    for (int index = 0; index < segment; ++index)
        x += titleWidth(titles[static_cast<std::size_t>(index)]) + share;
    return { x, 0, titleWidth(titles[static_cast<std::size_t>(segment)]) + share, static_cast<double>(height) };
}

void ProductivityPickerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    const int count = static_cast<int>(picker_->titles().size());
    const double trackWidth = count == 0 ? 0 : segmentRect(count - 1).right();
    track.addRoundedRect(QRectF(0, 0, trackWidth, height), cornerRadius, cornerRadius);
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
    const auto count = static_cast<int>(picker_->titles().size());
    for (int segment = 0; segment < count; ++segment)
        if (const QRectF rect = segmentRect(segment); event->position().x() >= rect.left() && event->position().x() < rect.right()) {
            picker_->click(segment);
            break;
        }
    event->accept();
}

} // namespace quorvel
