#pragma once

class QWidget;

namespace quorvel {

// Hides a window with every window it owns (its sheets, popovers and menus), and takes the
// keyboard focus out of them, while all of them are whole. QWidget's destructor would otherwise
// hide them, telling their children's filters, and move the focus out, after the members of the
// window's own class are gone, which those filters and the focus listeners may reach. Called
// first in the destructor of a window whose children or connections reach its members, and for
// every window of the app once its event loop has ended (the helper ends without taking its
// windows down).
void hideBeforeDestroying(QWidget& window);

} // namespace quorvel
