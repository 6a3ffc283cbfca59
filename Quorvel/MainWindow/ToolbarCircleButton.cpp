#include "Quorvel/MainWindow/ToolbarCircleButton.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "Quorvel/Day/DayNavigationControl.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Widgets/FocusMark.hpp"

namespace quorvel {

namespace {

// The primary colour's tint over the glass: under the pointer, held down.
constexpr double hoveredFill = 0.08;
constexpr double pressedFill = 0.16;

} // namespace

ToolbarCircleButton::ToolbarCircleButton(std::string symbol, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_Hover);
    FocusMark::round(*this);
}

void ToolbarCircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    painter.fillPath(circle, QtTheme::color(ColorToken::label, DayNavigationControl::capsuleOpacity));
    if (const double fill = isDown() ? pressedFill : underMouse() ? hoveredFill : 0; fill > 0)
        painter.fillPath(circle, QtTheme::color(ColorToken::label, fill));
    const qreal scale = devicePixelRatioF();
    QImage image = SymbolIcons::image(symbol_, static_cast<int>(std::lround(symbolSize * scale)), QtTheme::color(ColorToken::label));
    if (image.isNull())
        return;
    image.setDevicePixelRatio(scale);
    const double offset = (side - symbolSize) / 2.0;
    painter.drawImage(QPointF(offset, offset), image);
}

} // namespace quorvel
