#include "Quorvel/Sidebar/SidebarRowsWidget.hpp"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/TabularDigits.hpp"
#include "SharedUI/Widgets/AccessibleStandIn.hpp"

namespace quorvel {
namespace {

QRectF rowQRect(const Rect& rect)
{
    return { rect.x, rect.y, rect.width, rect.height };
}

} // namespace

SidebarRowsWidget::SidebarRowsWidget(SidebarRows rows, QWidget* parent)
    : QWidget(parent)
    , rows_(std::move(rows))
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(rows_.height()));
    placeStandIns();
}

void SidebarRowsWidget::setRows(SidebarRows rows)
{
    rows_ = std::move(rows);
    if (underMouse()) {
        const QPointF pointer = mapFromGlobal(QCursor::pos());
        rows_.hover(Point { pointer.x(), pointer.y() }, width());
    }
    setFixedHeight(static_cast<int>(rows_.height()));
    placeStandIns();
    update();
}

void SidebarRowsWidget::placeStandIns()
{
    for (std::size_t index = standIns_.size(); index < rows_.rows().size(); ++index)
        standIns_.push_back(new AccessibleStandIn([this, index] { rows_.press(index); }, this));
    for (std::size_t index = 0; index < standIns_.size(); ++index) {
        AccessibleStandIn& standIn = *standIns_[index];
        if (index >= rows_.rows().size()) {
            standIn.hide();
            continue;
        }
        const auto& row = rows_.rows()[index];
        standIn.setName(row.title);
        standIn.setDescription(row.trailing.value_or(""));
        standIn.setSelected(row.isSelected);
        standIn.setGeometry(rowQRect(rows_.rowFrame(index, width())).toRect());
        standIn.show();
    }
}

void SidebarRowsWidget::resizeEvent(QResizeEvent*)
{
    placeStandIns();
}

QSize SidebarRowsWidget::sizeHint() const
{
    return { 220, static_cast<int>(rows_.height()) };
}

void SidebarRowsWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = this->width();
    const QColor ink = QtTheme::color(ColorToken::label);
    const QColor secondary = QtTheme::color(ColorToken::secondaryLabel);
    const qreal ratio = devicePixelRatioF();
    for (std::size_t index = 0; index < rows_.rows().size(); ++index) {
        const auto& row = rows_.rows()[index];
        const QRectF frame = rowQRect(rows_.rowFrame(index, width));
        const auto fill = rows_.fill(index);
        if (fill != SidebarRows::Fill::none) {
            QPainterPath shape;
            shape.addRoundedRect(frame, SidebarRows::cornerRadius, SidebarRows::cornerRadius);
            painter.fillPath(
                shape, QtTheme::color(ColorToken::label, fill == SidebarRows::Fill::selected ? 0.1 : 0.05));
        }
        double x = frame.left() + SidebarRows::rowPadding;
        const int side = static_cast<int>(SidebarRows::symbolSize * ratio);
        QImage symbol = SymbolIcons::image(row.symbol, side, secondary);
        if (!symbol.isNull()) {
            symbol.setDevicePixelRatio(ratio);
            const double left = x + (SidebarRows::symbolWidth - SidebarRows::symbolSize) / 2;
            painter.drawImage(QPointF(left, frame.center().y() - SidebarRows::symbolSize / 2), symbol);
        }
        x += SidebarRows::symbolWidth + SidebarRows::gap;
        double right = frame.right() - SidebarRows::rowPadding;
        if (row.trailing) {
            const QFont font = QtFonts::font(TextStyle::subheadline);
            const QString text = QString::fromStdString(*row.trailing);
            const double textWidth = TabularDigits::width(text, font);
            painter.setFont(font);
            painter.setPen(secondary);
            TabularDigits::draw(painter, QRectF(right - textWidth, frame.top(), textWidth, frame.height()),
                Qt::AlignRight, text);
            right -= textWidth + SidebarRows::gap;
        }
        painter.setFont(QtFonts::font(row.isSelected ? TextStyle::bodySemibold : TextStyle::body));
        painter.setPen(ink);
        const QRectF titleBox(x, frame.top(), std::max(0.0, right - x), frame.height());
        const QString title = painter.fontMetrics().elidedText(
            QString::fromStdString(row.title), Qt::ElideRight, static_cast<int>(titleBox.width()));
        painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
    }
}

void SidebarRowsWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    if (rows_.hover(Point { point.x(), point.y() }, width()))
        update();
}

void SidebarRowsWidget::leaveEvent(QEvent*)
{
    if (rows_.hover(std::nullopt, width()))
        update();
}

void SidebarRowsWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const QPointF point = event->position();
    rows_.click(Point { point.x(), point.y() }, width());
}

} // namespace quorvel
