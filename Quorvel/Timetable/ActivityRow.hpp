#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ContextCore/Day/DayContextLayout.hpp"
#include "Foundation/Geometry.hpp"
#include "Quorvel/MainWindow/ContextSelection.hpp"

namespace quorvel {

// The activity strip at the top of the day timetable: every activity of the day as small bars
// in two lanes, `all` (a context's activity in its colour, hatched when unproductive; activity
// without a context in gray) and `productivity` (only a context's activity, green or pink).
// Provisional time is a dashed outline in both lanes. While the timetable keeps its closed group
// folded, the closed contexts other than the selected one are gray in the upper lane.
//
// Row coordinates: x on the day's axis (as the layout gives it), y from the row's top; the
// upper lane covers 5 to 13, the lower one 13 to 21. Neighbouring marks of one style are drawn
// as one bar. A click picks the mark or provisional mark nearest to it (within 2 points) from
// the single marks, not from the bars. The row keeps no state: the timetable builds one from
// its own whenever it needs it.
class ActivityRow {
public:
    enum class Lane { all, productivity };
    static constexpr std::array<Lane, 2> lanes { Lane::all, Lane::productivity };

    static constexpr double height = 26;
    static constexpr double barHeight = 8;
    static constexpr double mergeGap = 1;
    static constexpr double faintOpacity = 0.45; // activity without a context, unselected
    static constexpr double hatchBase = 0.35;
    static constexpr double outlineWidth = 1;
    static constexpr std::array<double, 2> outlineDash { 3, 2 };

    // The colours of the strip; a context's colour by its palette slot.
    struct BarColor {
        enum class Kind { context, productive, unproductive, gray };
        Kind kind = Kind::gray;
        int slot = 0; // for `context`

        static BarColor context(int slot) { return { Kind::context, slot }; }
        static BarColor productive() { return { Kind::productive, 0 }; }
        static BarColor unproductive() { return { Kind::unproductive, 0 }; }
        static BarColor gray() { return { Kind::gray, 0 }; }

        friend bool operator==(const BarColor&, const BarColor&) = default;
    };

    struct BarStyle {
        BarColor color;
        double opacity = 1; // the fill's dim factor
        bool isHatched = false;

        friend bool operator==(const BarStyle&, const BarStyle&) = default;
    };

    struct Bar {
        Rect frame;
        BarStyle style;

        friend bool operator==(const Bar&, const Bar&) = default;
    };

    struct Outline {
        std::string id; // the provisional mark's
        Rect frame;
        BarColor color;

        friend bool operator==(const Outline&, const Outline&) = default;
    };

    // What a click asks of the timetable.
    struct Click {
        std::optional<ContextSelection> selection;
        bool expandsClosedGroup = false;

        friend bool operator==(const Click&, const Click&) = default;
    };

    // The layout must outlive the row.
    ActivityRow(const DayContextLayout& layout, std::optional<ContextSelection> selection,
        std::set<std::int64_t> closedContextIDs, bool isClosedGroupExpanded);

    static double laneTop(Lane lane) { return lane == Lane::all ? 5 : 13; }

    // The look of one activity mark in a lane; none where the lane shows nothing of it.
    std::optional<BarStyle> style(const DayContextLayout::Mark& mark, Lane lane) const;
    // The lane's marks joined into bars of one style, in layout order.
    std::vector<Bar> bars(Lane lane) const;
    // The lane's provisional marks, one outline each, drawn over the bars.
    std::vector<Outline> outlines(Lane lane) const;
    // What a click at a point of the row selects, and whether it unfolds the closed group.
    Click click(Point point) const;

private:
    bool isFolded(std::int64_t contextID, Lane lane) const;
    BarColor contextColor(std::int64_t contextID, Lane lane) const;
    Rect frame(double x0, double x1, Lane lane) const;
    Click selecting(std::int64_t contextID) const;

    const DayContextLayout& layout_;
    std::optional<ContextSelection> selection_;
    std::set<std::int64_t> closedContextIDs_;
    bool isClosedGroupExpanded_ = false;
};

} // namespace quorvel
