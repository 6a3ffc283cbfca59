#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ContextCore/Day/ContextRowOrder.hpp"
#include "ContextCore/Day/DayContextLayout.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

// The group whose order a header's sort picker edits.
enum class ContextRowGroup { open, closed };

// The picker's name of an order within a group: "recent" reads as recent activity for open
// contexts and as recently ended for closed ones.
std::string contextRowOrderTitle(ContextRowOrder order, ContextRowGroup group, AppLanguage::Resolved language);

// Where the timetable's rows and group headers go, top to bottom: the open contexts (a
// productive, then an unproductive subgroup), then the closed ones, which can be collapsed on
// today. The name column, the bars, the click and the drop targets all use these y values, so a
// context's name and bars share one band. A value computed afresh from its inputs.
struct ContextRowPlacement {
    static constexpr double groupHeaderHeight = 26;
    static constexpr double subheaderHeight = 20;
    static constexpr double rowHeight = 72;

    struct PlacedRow {
        DayContextLayout::Row row;
        double y = 0; // top of the row's band

        std::int64_t id() const { return row.contextID; }
        friend bool operator==(const PlacedRow&, const PlacedRow&) = default;
    };

    struct Header {
        std::string title;
        int count = 0; // rows it stands for, hidden ones included
        double y = 0;
        std::optional<bool> isExpanded; // set only for a header that collapses its rows
        bool isSubheader = false;
        std::optional<ContextRowGroup> sortGroup; // the group whose order its picker edits

        double height() const { return isSubheader ? subheaderHeight : groupHeaderHeight; }
        // The count as the header writes it, in the number format of the language's locale.
        std::string countText(AppLanguage::Resolved language) const;
        friend bool operator==(const Header&, const Header&) = default;
    };

    std::vector<PlacedRow> rows;
    std::vector<Header> headers;
    double height = 0;
    // Today's closed contexts, drawn or not; empty on other days.
    std::set<std::int64_t> closedContextIDs;

    ContextRowPlacement() = default;
    // A context is open when `openContexts` lists it (the later activity date wins for an id
    // listed twice); every other row of the layout is closed.
    ContextRowPlacement(const DayContextLayout& layout, std::span<const ContextRecord> openContexts, bool isToday,
        bool isClosedGroupExpanded, ContextRowOrder openOrder, ContextRowOrder closedOrder,
        AppLanguage::Resolved language);

    // The placed row of a context, if it is drawn.
    const PlacedRow* row(std::int64_t contextID) const;

    friend bool operator==(const ContextRowPlacement&, const ContextRowPlacement&) = default;
};

} // namespace quorvel
