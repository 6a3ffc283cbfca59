#include "SharedUI/Menus/MenuBuilder.hpp"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include "SharedUI/Menus/DestructiveMenuItems.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Theme/SystemColors.hpp"

namespace quorvel::MenuBuilder {

namespace {

QString literalTitle(const std::string& title)
{
    return QString::fromStdString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QIcon icon(const MenuItem& item)
{
    if (item.symbol.empty())
        return {};
    if (item.symbolColor)
        return SymbolIcons::icon(item.symbol, SystemColors::projectColor(*item.symbolColor));
    return SymbolIcons::icon(item.symbol, item.isDestructive ? ColorToken::destructive : ColorToken::label);
}

} // namespace

void fill(QMenu& menu, const std::vector<MenuItem>& items, const ShortcutStore* shortcuts)
{
    for (const auto& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::divider:
            menu.addSeparator();
            continue;
        case MenuItem::Kind::submenu: {
            QMenu* submenu = menu.addMenu(icon(item), literalTitle(item.title));
            submenu->setEnabled(item.isEnabled);
            fill(*submenu, item.items, shortcuts);
            continue;
        }
        case MenuItem::Kind::button:
        case MenuItem::Kind::toggle:
            break;
        }
        QAction* action = menu.addAction(icon(item), literalTitle(item.title));
        action->setEnabled(item.isEnabled);
        action->setCheckable(item.kind == MenuItem::Kind::toggle);
        action->setChecked(item.isOn);
        if (item.isDestructive)
            DestructiveMenuItems::mark(*action);
        if (item.shortcut && shortcuts) {
            if (const auto keys = shortcuts->keyboardShortcut(*item.shortcut))
                action->setShortcut(*keys);
        }
        if (item.action)
            QObject::connect(action, &QAction::triggered, &menu, [run = item.action] { run(); });
    }
}

} // namespace quorvel::MenuBuilder
