#include "Quorvel/Rules/RuleControls.hpp"

#include <QFontDatabase>
#include <QLabel>
#include <QToolButton>

#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel::RuleControls {

QFont promptFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

QLabel* label(const std::string& text, TextStyle style, ColorToken ink)
{
    return label(text, QtFonts::font(style), ink);
}

QLabel* label(const std::string& text, const QFont& font, ColorToken ink)
{
    auto* label = new QLabel; // owned by the layout it is added to
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QtTheme::setColor(*label, QPalette::WindowText, ink);
    label->setText(QString::fromStdString(text));
    return label;
}

QToolButton* textButton(const std::string& title, std::string_view symbolName)
{
    auto* button = new QToolButton; // owned by the layout it is added to
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(SymbolIcons::icon(symbolName, ColorToken::accent));
    button->setText(QString::fromStdString(title));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QToolButton* removeButton(const std::string& accessibleName, std::function<void()> action)
{
    auto* button = new QToolButton; // owned by the layout it is added to
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::icon("minus.circle", ColorToken::secondaryLabel));
    button->setAccessibleName(QString::fromStdString(accessibleName));
    button->setToolTip(QString::fromStdString(accessibleName));
    button->setFocusPolicy(Qt::TabFocus);
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

} // namespace quorvel::RuleControls
