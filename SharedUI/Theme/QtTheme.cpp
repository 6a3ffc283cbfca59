#include "SharedUI/Theme/QtTheme.hpp"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace quorvel {

namespace {

Appearance current = Appearance::light; // main thread only

QColor qtColor(const Rgba& rgba)
{
    QColor color(rgba.red, rgba.green, rgba.blue);
    color.setAlphaF(static_cast<float>(rgba.alpha));
    return color;
}

class ThemeHook;

// Every hook alive, in the order they were made.
std::vector<ThemeHook*>& themeHooks()
{
    static std::vector<ThemeHook*> hooks;
    return hooks;
}

// Gives its owner the look of the appearance in effect whenever it changes; goes with its owner.
class ThemeHook : public QObject {
public:
    explicit ThemeHook(QObject& owner)
        : QObject(&owner)
    {
        themeHooks().push_back(this);
    }
    ~ThemeHook() override { std::erase(themeHooks(), this); }

    virtual void restyle() = 0;
};

class RestyleHook final : public ThemeHook {
public:
    RestyleHook(QObject& owner, std::function<void()> restyle)
        : ThemeHook(owner)
        , restyle_(std::move(restyle))
    {
    }

    void restyle() override { restyle_(); }

private:
    std::function<void()> restyle_;
};

// The palette roles of one widget that take their colours from tokens.
class PaletteHook final : public ThemeHook {
public:
    explicit PaletteHook(QWidget& widget)
        : ThemeHook(widget)
        , widget_(widget)
    {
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

    void restyle() override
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
    // A restyle may make or end other hooks: each hook that is still there runs once.
    std::vector<QPointer<ThemeHook>> hooks;
    for (ThemeHook* hook : themeHooks())
        hooks.emplace_back(hook);
    for (const auto& hook : hooks) {
        if (hook)
            hook->restyle();
    }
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
    new RestyleHook(owner, std::move(restyle)); // owned by the owner
}

} // namespace quorvel
