#include "SharedUI/Theme/QtTheme.hpp"

#include <map>
#include <utility>

#include <QApplication>
#include <QWidget>

#include "SharedUI/OwnedCallbacks.hpp"

namespace quorvel {

namespace {

Appearance current = Appearance::light; // main thread only

QColor qtColor(const Rgba& rgba)
{
    QColor color(rgba.red, rgba.green, rgba.blue);
    color.setAlphaF(static_cast<float>(rgba.alpha));
    return color;
}

// Every restyle of a look that took its colours when it was set, with the object it goes with.
OwnedCallbacks& restyles()
{
    static OwnedCallbacks callbacks;
    return callbacks;
}

// The palette roles of one widget that take their colours from tokens.
class PaletteHook final : public QObject {
public:
    explicit PaletteHook(QWidget& widget)
        : QObject(&widget)
        , widget_(widget)
    {
        restyles().add(*this, [this] { restyle(); });
    }

    static PaletteHook& of(QWidget& widget)
    {
        for (QObject* child : widget.children()) {
            if (auto* hook = dynamic_cast<PaletteHook*>(child))
                return *hook;
        }
        return *new PaletteHook(widget); // owned by the widget
    }

    void set(QPalette::ColorRole role, ColorToken token)
    {
        roles_[role] = token;
        restyle();
    }

    void restyle()
    {
        QPalette palette = widget_.palette();
        for (const auto& [role, token] : roles_)
            palette.setColor(role, QtTheme::color(token));
        widget_.setPalette(palette);
    }

private:
    QWidget& widget_;
    std::map<QPalette::ColorRole, ColorToken> roles_;
};

} // namespace

Appearance QtTheme::appearance()
{
    return current;
}

void QtTheme::apply(Appearance appearance)
{
    current = appearance;
    QApplication::setPalette(palette(appearance));
    restyles().run();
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
    // The shades a style draws edges and grooves with (light, mid, dark, shadow) follow from the
    // appearance's button and window colours, so that no light edge is left in the dark one.
    QPalette palette(token(ColorToken::sheetBackground), token(ColorToken::windowBackground));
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

void QtTheme::setColor(QWidget& widget, QPalette::ColorRole role, ColorToken token)
{
    PaletteHook::of(widget).set(role, token);
}

void QtTheme::follow(QObject& owner, std::function<void()> restyle)
{
    restyle();
    restyles().add(owner, std::move(restyle));
}

} // namespace quorvel
