#include "SharedUI/Menus/DestructiveMenuItems.hpp"

#include <QAction>
#include <QMenu>

#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel::DestructiveMenuItems {

namespace {

constexpr const char* markProperty = "quorvelDestructive";

} // namespace

void mark(QAction& action)
{
    action.setProperty(markProperty, true);
}

bool isMarked(const QAction& action)
{
    return action.property(markProperty).toBool();
}

std::optional<QStyleOptionMenuItem> recoloured(const QStyleOptionMenuItem& item, const QWidget* menu)
{
    const auto* shown = qobject_cast<const QMenu*>(menu);
    // A menu draws each entry in the rectangle it gives the entry's action.
    const QAction* action = shown ? shown->actionAt(item.rect.center()) : nullptr;
    if (!action || !isMarked(*action))
        return std::nullopt;
    QStyleOptionMenuItem option = item;
    const QColor ink = QtTheme::color(ColorToken::destructive);
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        option.palette.setColor(group, QPalette::Text, ink);
        option.palette.setColor(group, QPalette::ButtonText, ink);
        option.palette.setColor(group, QPalette::WindowText, ink);
    }
    return option;
}

} // namespace quorvel::DestructiveMenuItems
