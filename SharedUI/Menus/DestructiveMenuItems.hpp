#pragma once

#include <optional>

#include <QStyleOptionMenuItem>

class QAction;
class QWidget;

namespace quorvel {

// Menu entries that destroy what they act on (Delete) are written in the destructive colour of
// the appearance in effect, in every menu: the entry's action carries a mark, and the application
// style draws a marked entry with the option recoloured here. A highlighted entry keeps the
// highlight's text colour, a disabled one the disabled colour.
namespace DestructiveMenuItems {

void mark(QAction& action);
bool isMarked(const QAction& action);

// The option to draw a menu item of `menu` with: recoloured when its action is marked, none for
// any other item (and for an option of no menu).
std::optional<QStyleOptionMenuItem> recoloured(const QStyleOptionMenuItem& item, const QWidget* menu);

} // namespace DestructiveMenuItems

} // namespace quorvel
