#pragma once

#include <cstdint>
#include <optional>

#include "Foundation/Uuid.hpp"
#include "SharedUI/Observed.hpp"

namespace quorvel {

// A main window's request to merge a context into another. While `sheet` is present the window
// shows the merge sheet, keyed by the sheet's id: without a target it lets the user pick one,
// with a target it asks for confirmation. After a merge, `pendingSelection` tells the window to
// move its selection from the merged-away context to the survivor. Every write tells the
// listeners.
struct ContextMergeRequest {
    struct Sheet {
        Uuid id = Uuid::random(); // fresh for every opening
        std::int64_t sourceID = 0; // merged away
        std::optional<std::int64_t> targetID; // survives; none while the user still picks

        friend bool operator==(const Sheet&, const Sheet&) = default;
    };

    struct Selection {
        std::int64_t source = 0;
        std::int64_t target = 0;

        friend bool operator==(const Selection&, const Selection&) = default;
    };

    Observed<std::optional<Sheet>> sheet { Observed<std::optional<Sheet>>::Tells::everyWrite };
    Observed<std::optional<Selection>> pendingSelection { Observed<std::optional<Selection>>::Tells::everyWrite };

    // A new sheet for the source (replacing one that is open): at the picker without a target,
    // at the confirmation with one.
    void open(std::int64_t sourceID, std::optional<std::int64_t> targetID)
    {
        sheet.set(Sheet { .sourceID = sourceID, .targetID = targetID });
    }
    // The picker's choice: the same sheet turns to its confirmation. Nothing without a sheet.
    void chooseTarget(std::int64_t targetID)
    {
        if (sheet.get())
            sheet.modify([targetID](std::optional<Sheet>& shown) { shown->targetID = targetID; });
    }
};

} // namespace quorvel
