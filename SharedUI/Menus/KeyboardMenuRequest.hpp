#pragma once

class QEvent;

namespace quorvel {

// Whether `event` asks from the keyboard for the context menu of what has the keyboard: the Menu
// key (a context menu request of the keyboard) or Shift+F10, which asks the same.
bool asksForMenuByKeys(const QEvent& event);

} // namespace quorvel
