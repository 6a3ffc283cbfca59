#include "SharedUI/Charts/StatsProductivityTogglesWidget.hpp"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "SharedUI/Charts/ChartPainter.hpp"
#include "SharedUI/Charts/OpenCloseText.hpp"
#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"

namespace quorvel {

StatsProductivityTogglesWidget::StatsProductivityTogglesWidget(
    StatsProductivityChoice choice, AppLanguage::Resolved language, QWidget* parent)
    : QWidget(parent)
    , choice_(std::move(choice))
    , toggles_ { choice_.selection(), language }
{
    setCursor(Qt::PointingHandCursor);
}

QSize StatsProductivityTogglesWidget::sizeHint() const
{
    const Size size = toggles_.layout(QtFonts::measure()).size;
    return { static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)) };
}

void StatsProductivityTogglesWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(QtFonts::font(TextStyle::caption));
    for (const auto& toggle : toggles_.layout(QtFonts::measure()).toggles) {
        const QRectF frame = ChartPainter::qtRect(toggle.frame);
        const double radius = frame.height() / 2;
        if (toggle.isOn) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QtTheme::color(ColorToken::neutralFill));
        } else {
            painter.setPen(QPen(QtTheme::color(ColorToken::separator), 0.5));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
        const QColor color = QtTheme::color(OpenCloseText::strongColor(toggle.productivity));
        painter.setPen(QPen(color, 1));
        painter.setBrush(toggle.isOn ? QBrush(color) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(ChartPainter::qtRect(toggle.square).adjusted(0.5, 0.5, -0.5, -0.5),
            StatsProductivityToggles::squareRadius, StatsProductivityToggles::squareRadius);
        painter.setPen(QtTheme::color(toggle.isOn ? ColorToken::label : ColorToken::secondaryLabel));
        painter.drawText(ChartPainter::qtRect(toggle.title), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QString::fromStdString(toggle.text));
    }
}

void StatsProductivityTogglesWidget::mousePressEvent(QMouseEvent* event)
{
    const auto productivity
        = toggles_.toggleAt({ event->position().x(), event->position().y() }, QtFonts::measure());
    if (!productivity)
        return;
    const auto selection = toggles_.tapped(*productivity);
    if (selection == toggles_.selection)
        return;
    toggles_.selection = selection;
    choice_.set(selection);
    update();
    if (changed_)
        changed_(selection);
}

} // namespace quorvel
