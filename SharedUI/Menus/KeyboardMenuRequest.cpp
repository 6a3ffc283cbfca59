#include "SharedUI/Menus/KeyboardMenuRequest.hpp"

#include <QContextMenuEvent>
#include <QKeyEvent>

namespace quorvel {

bool asksForMenuByKeys(const QEvent& event)
{
    // A mouse press that opens a menu itself is followed by the mouse's request: not one of these.
    if (event.type() == QEvent::ContextMenu)
        return static_cast<const QContextMenuEvent&>(event).reason() == QContextMenuEvent::Keyboard;
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier;
}

} // namespace quorvel
