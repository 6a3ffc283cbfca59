#include "Quorvel/Rules/RuleControls.hpp"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>

#include "SharedUI/QtFonts.hpp"
#include "SharedUI/QtTheme.hpp"
#include "SharedUI/SymbolIcons.hpp"

namespace quorvel::RuleControls {

QIcon symbol(std::string_view name, int side, ColorToken ink)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1;
    QImage image = SymbolIcons::image(name, static_cast<int>(side * ratio), QtTheme::color(ink));
    image.setDevicePixelRatio(ratio);
    return QIcon(QPixmap::fromImage(image));
}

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
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QtTheme::color(ink));
    label->setPalette(palette);
    label->setText(QString::fromStdString(text));
    return label;
}

QToolButton* textButton(const std::string& title, std::string_view symbolName)
{
    auto* button = new QToolButton; // owned by the layout it is added to
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(symbol(symbolName, 12, ColorToken::accent));
    button->setText(QString::fromStdString(title));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QToolButton* removeButton(const std::string& accessibleName, std::function<void()> action)
{
    auto* button = new QToolButton; // owned by the layout it is added to
    button->setAutoRaise(true);
    button->setIcon(symbol("minus.circle", 14, ColorToken::secondaryLabel));
    button->setAccessibleName(QString::fromStdString(accessibleName));
    button->setToolTip(QString::fromStdString(accessibleName));
    button->setFocusPolicy(Qt::TabFocus);
    QObject::connect(button, &QToolButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

} // namespace quorvel::RuleControls
