#include "SharedUI/QtTheme.hpp"

#include <QApplication>

namespace quorvel {

namespace {

Appearance current = Appearance::light; // main thread only

QColor qtColor(const Rgba& rgba)
{
    QColor color(rgba.red, rgba.green, rgba.blue);
    color.setAlphaF(static_cast<float>(rgba.alpha));
    return color;
}

} // namespace

Appearance QtTheme::appearance()
{
    return current;
}

void QtTheme::apply(Appearance appearance)
{
    current = appearance;
    QApplication::setPalette(palette(appearance));
}

QColor QtTheme::color(ColorToken token)
{
    return qtColor(ColorTable::color(token, current));
}

QColor QtTheme::color(ColorToken token, double alpha)
{
    const Rgba rgba = ColorTable::color(token, current);
    return qtColor(rgba.withAlpha(rgba.alpha * alpha));
}

QColor QtTheme::color(Rgba rgba, double alpha)
{
    return qtColor(rgba.withAlpha(rgba.alpha * alpha));
}

QPalette QtTheme::palette(Appearance appearance)
{
    const auto token = [appearance](ColorToken token) { return qtColor(ColorTable::color(token, appearance)); };
    QPalette palette;
    palette.setColor(QPalette::Window, token(ColorToken::windowBackground));
    palette.setColor(QPalette::WindowText, token(ColorToken::label));
    palette.setColor(QPalette::Base, token(ColorToken::sheetBackground));
    palette.setColor(QPalette::AlternateBase, token(ColorToken::windowBackground));
    palette.setColor(QPalette::Text, token(ColorToken::label));
    palette.setColor(QPalette::Button, token(ColorToken::sheetBackground));
    palette.setColor(QPalette::ButtonText, token(ColorToken::label));
    palette.setColor(QPalette::ToolTipBase, token(ColorToken::sheetBackground));
    palette.setColor(QPalette::ToolTipText, token(ColorToken::label));
    palette.setColor(QPalette::PlaceholderText, token(ColorToken::secondaryLabel));
    palette.setColor(QPalette::Highlight, token(ColorToken::accent));
    palette.setColor(QPalette::HighlightedText, token(ColorToken::onAccent));
    palette.setColor(QPalette::Link, token(ColorToken::accent));
    palette.setColor(QPalette::Disabled, QPalette::Text, token(ColorToken::secondaryLabel));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, token(ColorToken::secondaryLabel));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, token(ColorToken::secondaryLabel));
    return palette;
}

} // namespace quorvel
