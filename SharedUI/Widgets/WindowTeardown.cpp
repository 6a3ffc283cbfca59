#include "SharedUI/Widgets/WindowTeardown.hpp"

#include <QApplication>
#include <QWidget>

namespace quorvel {

void hideBeforeDestroying(QWidget& window)
{
    // The focus first, while what holds it still shows; the parents walked past windows, since
    // the focus may be in one the window owns.
    if (QWidget* focused = QApplication::focusWidget()) {
        for (const QWidget* holder = focused; holder; holder = holder->parentWidget()) {
            if (holder == &window) {
                focused->clearFocus();
                break;
            }
        }
    }
    for (QWidget* owned : window.findChildren<QWidget*>()) {
        if (owned->isWindow())
            owned->hide();
    }
    window.hide();
}

} // namespace quorvel
