#include "SharedUI/Sheets/PopoverPlacement.hpp"

#include <cmath>

#include <QScreen>
#include <QWidget>

#include "SharedUI/Sheets/PopoverOutsidePress.hpp"
#include "SharedUI/Sheets/WindowPlacement.hpp"

namespace quorvel::PopoverPlacement {

void popUp(QWidget& popover, const QWidget& anchor)
{
    const auto rectOf = [](const QRect& rect) {
        return Rect { double(rect.x()), double(rect.y()), double(rect.width()), double(rect.height()) };
    };
    const QRect control(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    const QScreen* screen = anchor.screen();
    // Within what the window shows, its content, not its frame of the window manager's.
    const QRect window = anchor.window()->geometry();
    const QRect area = screen ? screen->availableGeometry() : window;
    const Point corner = WindowPlacement::below(
        rectOf(control), { double(popover.width()), double(popover.height()) }, rectOf(window), rectOf(area));
    popover.move(static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y)));
    PopoverOutsidePress::attach(popover, anchor);
    popover.show();
}

} // namespace quorvel::PopoverPlacement
