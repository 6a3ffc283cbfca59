#include "Quorvel/Settings/SettingsListButtons.hpp"

#include <QToolButton>

#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel::SettingsListButtons {

QToolButton* rowButton(std::string_view symbol, Title title, QWidget* parent)
{
    auto* button = new QToolButton(parent); // owned by the parent
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::icon(symbol, ColorToken::label));
    button->setIconSize(QSize(14, 14));
    QtLanguage::follow(*button, [button, title = std::move(title)] {
        const QString text = QString::fromStdString(title());
        button->setToolTip(text);
        button->setAccessibleName(text);
    });
    return button;
}

QToolButton* addButton(Title title, QWidget* parent)
{
    auto* add = new QToolButton(parent); // owned by the parent
    add->setAutoRaise(true);
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QtLanguage::follow(*add, [add, title = std::move(title)] { add->setText(QString::fromStdString(title())); });
    add->setIcon(SymbolIcons::icon("plus", ColorToken::accent));
    add->setIconSize(QSize(12, 12));
    QtTheme::setColor(*add, QPalette::ButtonText, ColorToken::accent);
    return add;
}

} // namespace quorvel::SettingsListButtons
