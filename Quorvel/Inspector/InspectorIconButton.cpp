#include "Quorvel/Inspector/InspectorIconButton.hpp"

#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Widgets/FocusEffects.hpp"
#include "SharedUI/Widgets/NonTextControls.hpp"

namespace quorvel {

InspectorIconButton::InspectorIconButton(
    std::string symbol, const std::string& label, std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , symbol_(std::move(symbol))
    , action_(std::move(action))
{
    setFixedSize(side, side);
    NonTextControls::mark(*this);
    setFocusPolicy(NonTextControls::focusPolicy);
    FocusEffects::switchOff(*this);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(QString::fromStdString(label));
    setToolTip(QString::fromStdString(label));
}

void InspectorIconButton::setSymbol(std::string symbol)
{
    if (symbol == symbol_)
        return;
    symbol_ = std::move(symbol);
    update();
}

void InspectorIconButton::setHoverSymbol(std::string symbol)
{
    hoverSymbol_ = std::move(symbol);
    update();
}

void InspectorIconButton::enterEvent(QEnterEvent*)
{
    update();
}

void InspectorIconButton::leaveEvent(QEvent*)
{
    update();
}

void InspectorIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal scale = devicePixelRatioF();
    QImage image = SymbolIcons::image(
        shownSymbol(), static_cast<int>(std::lround(symbolSize * scale)), QtTheme::color(ColorToken::inspectorInk));
    if (image.isNull())
        return;
    image.setDevicePixelRatio(scale);
    painter.drawImage(QPointF((width() - symbolSize) / 2.0, (height() - symbolSize) / 2.0), image);
}

void InspectorIconButton::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void InspectorIconButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (clicked && action_)
        action_();
}

void InspectorIconButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && action_)
        action_();
    else
        QWidget::keyPressEvent(event);
}

} // namespace quorvel
