#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "Foundation/Geometry.hpp"
#include "Quorvel/Timetable/ContextRowPlacement.hpp"

namespace quorvel {

// The timetable's drag of a context's name onto another row, which asks to merge the dragged
// context into that row's one. The name column starts it with the context's id as decimal plain
// text; while it is over the timetable the row under the pointer (never the source's own, never
// under the pinned header) is the target and is highlighted; a drop whose text still names the
// source asks for the merge. Anything else dropped on the timetable is refused. Main thread only.
class ContextRowDrop {
public:
    struct Drag {
        std::optional<std::int64_t> source;
        std::optional<std::int64_t> target;
        bool isActive = false;

        // The context whose rows are drawn dimmed: the source while the drag is over the timetable.
        std::optional<std::int64_t> dragging() const { return isActive ? source : std::nullopt; }

        friend bool operator==(const Drag&, const Drag&) = default;
    };

    // What the drag needs of the timetable: its placed rows, the pinned header's height and the
    // visible origin of the content.
    struct Geometry {
        const ContextRowPlacement* placement = nullptr;
        double topHeight = 0;
        Point origin;
    };

    const Drag& drag() const { return drag_; }

    // The name column started dragging the context.
    void start(std::int64_t contextID) { drag_ = { contextID, std::nullopt, true }; }
    // The context whose row lies under a point of the content, other than the source; none over
    // the pinned header (as the content is scrolled) and between or below the rows. x is not
    // looked at.
    std::optional<std::int64_t> targetID(const Geometry& geometry, Point location) const;
    // Whether a drag entering the timetable is ours at all.
    bool validate() const { return drag_.source.has_value(); }
    // The pointer moved over the timetable: the new target; true when a drop there would be taken.
    bool update(const Geometry& geometry, Point location, bool isSheetOpen);
    // The pointer left: no target and not active, the source kept for a return.
    void exit();
    // The drop: resets the drag and gives the (source, target) to merge when the dropped text
    // names the source; none otherwise.
    std::optional<std::pair<std::int64_t, std::int64_t>> perform(
        const Geometry& geometry, Point location, std::optional<std::string_view> text);
    // The pointer moves over the timetable without a drag: whatever a drag that ended elsewhere
    // left behind goes.
    void reset() { drag_ = {}; }

private:
    Drag drag_;
};

} // namespace quorvel
