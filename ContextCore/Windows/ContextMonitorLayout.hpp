#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "ContextCore/Records/PinAction.hpp"
#include "Foundation/Geometry.hpp"

namespace quorvel {

// Small decisions of the helper's context monitor table, in points.

namespace ContextMonitorColumnFit {

// The column whose divider (the x of its header cell's right edge, in column order) the pointer
// hits: from 3 points left to 2 right of it, 5 and 4 for the last column; the first hit wins.
std::optional<std::size_t> column(double x, std::span<const double> dividers);

// The widest of the header and the cells, rounded up, raised to the minimum, then lowered to the
// maximum.
double fittedWidth(std::span<const double> contentWidths, double headerWidth, double minWidth, double maxWidth);

// Whether a double click on a divider turned into a resize: the column's width or the pointer
// moved by 3 points or more either way.
bool isDrag(double widthChange, double move);

} // namespace ContextMonitorColumnFit

namespace ContextMonitorCornerLine {

// The short line at the bottom of the table's corner view, shown only with legacy scrollers and a
// visible corner view; 1 point high where the clip view reaches past the corner's left edge,
// else 2.
std::optional<Rect> frame(std::optional<Rect> corner, bool cornerHidden, bool legacyScrollers, double clipMaxX);

} // namespace ContextMonitorCornerLine

namespace ContextMonitorMenu {

// One row the menu acts on.
struct Target {
    bool isClosed = false;
    std::optional<bool> isPinned; // absent when not known

    friend bool operator==(const Target&, const Target&) = default;
};

// A menu entry: pin or unpin (by its action), or reopen.
class Item {
public:
    static constexpr Item pin(PinAction action) { return Item(false, action); }
    static constexpr Item reopen() { return Item(true, PinAction::unavailable); }

    constexpr bool isReopen() const { return reopen_; }
    // The pin entry's action; none for reopen.
    constexpr std::optional<PinAction> pinAction() const
    {
        return reopen_ ? std::nullopt : std::optional<PinAction>(action_);
    }

    friend constexpr bool operator==(const Item&, const Item&) = default;

private:
    constexpr Item(bool reopen, PinAction action)
        : reopen_(reopen)
        , action_(action)
    {
    }

    bool reopen_;
    PinAction action_;
};

// The pin entry from the known pin states of the open rows (left out when unavailable), then
// reopen once when any row is closed.
std::vector<Item> items(std::span<const Target> targets);

} // namespace ContextMonitorMenu

} // namespace quorvel
