#include "SharedUI/MenuBuilder.hpp"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include "SharedUI/QtTheme.hpp"
#include "SharedUI/ShortcutStore.hpp"
#include "SharedUI/SymbolIcons.hpp"
#include "SharedUI/SystemColors.hpp"

namespace quorvel::MenuBuilder {

namespace {

constexpr int iconSide = 32; // drawn large, shown at the menu's icon size

QString literalTitle(const std::string& title)
{
    return QString::fromStdString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QIcon icon(const MenuItem& item, const QMenu& menu)
{
    if (item.symbol.empty())
        return {};
    const QColor ink = item.symbolColor ? QtTheme::color(SystemColors::projectColor(*item.symbolColor))
                                        : menu.palette().color(QPalette::WindowText);
    const QImage image = SymbolIcons::image(item.symbol, iconSide, ink);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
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
            QMenu* submenu = menu.addMenu(icon(item, menu), literalTitle(item.title));
            submenu->setEnabled(item.isEnabled);
            fill(*submenu, item.items, shortcuts);
            continue;
        }
        case MenuItem::Kind::button:
        case MenuItem::Kind::toggle:
            break;
        }
        QAction* action = menu.addAction(icon(item, menu), literalTitle(item.title));
        action->setEnabled(item.isEnabled);
        action->setCheckable(item.kind == MenuItem::Kind::toggle);
        action->setChecked(item.isOn);
        if (item.shortcut && shortcuts) {
            if (const auto keys = shortcuts->keyboardShortcut(*item.shortcut))
                action->setShortcut(*keys);
        }
        if (item.action)
            QObject::connect(action, &QAction::triggered, &menu, [run = item.action] { run(); });
    }
}

} // namespace quorvel::MenuBuilder
