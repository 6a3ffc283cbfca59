#pragma once

class QAbstractScrollArea;
class QPoint;
class QWidget;

namespace quorvel {

// The one rule of the lists whose highlight both the keys and the pointer move (pickers whose
// search field takes Down, Up and Return, choice lists walked with the arrows): a key that moved
// the highlight, or changed the rows, leads until the pointer itself moves. Meanwhile a pointer
// resting over the list takes nothing: not the row that the keys scrolled under it, not a row
// that came or went under it, and not a report of the window system that it is where it was;
// ScrollHoverFollower sends such a list no move then. The first report of the pointer elsewhere
// gives the highlight back to the pointer.
namespace KeyLedHover {

// A key acted on the list in this scroll area: the pointer, where it is now, takes no hover.
void keysLead(QAbstractScrollArea& area);
// Whether a pointer at `global` (screen coordinates) over `widget` may take the hover of the list
// the widget is in: always outside such a list, else unless it rests where the keys took the
// lead. A pointer elsewhere ends the lead.
bool pointerLeads(QWidget& widget, const QPoint& global);

} // namespace KeyLedHover

} // namespace quorvel
