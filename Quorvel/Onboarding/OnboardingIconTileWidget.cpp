#include "Quorvel/Onboarding/OnboardingIconTileWidget.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "Quorvel/Onboarding/OnboardingRowLook.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

OnboardingIconTileWidget::OnboardingIconTileWidget(std::string symbol, QWidget* parent)
    : QWidget(parent)
    , symbol_(std::move(symbol))
{
    const int side = static_cast<int>(OnboardingRowLook::tileSide);
    setFixedSize(side, side);
}

void OnboardingIconTileWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), OnboardingRowLook::tileRadius, OnboardingRowLook::tileRadius);
    painter.fillPath(tile, QtTheme::color(ColorToken::accent, OnboardingRowLook::tileFillAlpha(QtTheme::appearance())));
    const double scale = devicePixelRatioF();
    const double side = OnboardingRowLook::tileSymbolSize;
    QImage symbol = SymbolIcons::image(symbol_, static_cast<int>(std::ceil(side * scale)), QtTheme::color(ColorToken::accent));
    if (symbol.isNull())
        return;
    symbol.setDevicePixelRatio(scale);
    painter.drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), symbol);
}

} // namespace quorvel
