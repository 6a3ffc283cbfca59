#pragma once

class QAbstractSpinBox;

namespace quorvel {

// Time, date and number fields take what is typed after a click in place of what was clicked: a
// click (not a drag, which selects what it covers) selects the part under the pointer, the hour,
// the minutes or the half of the day of a time, the day, month or year of a date, the whole of a
// number. Left with a caret inside a part, typing would go into it beside the old digits and make
// a value the field refuses (a "19" for an hour of the 12-hour display), so that nothing changed.
namespace NumberFieldClicks {

// From now on, for as long as the field lives.
void selectPartOnClick(QAbstractSpinBox& field);

} // namespace NumberFieldClicks

} // namespace quorvel
