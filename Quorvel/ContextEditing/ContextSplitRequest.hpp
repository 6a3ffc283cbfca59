#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/SessionRecord.hpp"
#include "ContextStorage/SessionSplitDestination.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Uuid.hpp"
#include "SharedUI/Observed.hpp"

namespace quorvel {

class ContextStore;
class MainContextEditActions;

// A main window's request to split sessions off a context. open() loads the context's sessions
// and the contexts merged into it: with two sessions or more the window shows the split sheet
// (`sheet`), with fewer the alert that the context cannot be split (`isUnavailable`); of two
// overlapping opens the last to finish wins. split() moves the sheet's sessions: once the store
// took them the sheet closes, and the context that received them becomes `pendingSelection` when
// it shows on the window's day; the window selects it once its day has loaded it. Writes of
// `isUnavailable` and `pendingSelection` that change nothing tell no one; every write of `sheet`
// does. Main thread only.
class ContextSplitRequest : public std::enable_shared_from_this<ContextSplitRequest> {
public:
    using StoreSource = std::function<std::shared_ptr<ContextStore>()>;

    struct Sheet {
        Uuid id = Uuid::random(); // fresh for every opening
        std::int64_t contextID = 0;
        std::set<std::int64_t> checked; // checked when the form opens
        std::vector<SessionRecord> sessions; // by start, then id
        std::vector<ContextRecord> mergedContexts; // the contexts a split can restore

        friend bool operator==(const Sheet&, const Sheet&) = default;
    };

    // The day the window shows when a split ends, and the calendar and clock that tell today.
    struct ShownDay {
        Date day; // its start
        AppCalendar calendar;
        Date now;
    };

    // `store` gives the program's store, none when it could not be opened.
    static std::shared_ptr<ContextSplitRequest> make(StoreSource store);

    // Loads and shows the sheet or the alert; nothing without a store or when the sessions
    // cannot be read. Merged contexts that cannot be read leave only a new context to split to.
    boost::asio::awaitable<void> open(std::int64_t contextID, std::optional<std::int64_t> sessionID);

    // Moves the sessions of the sheet `sheetID` (its context `contextID`) through `actions`. With
    // the receiving context's id it closes that sheet (unless another replaced it) and selects
    // the context when it is open and the shown day is today, or one of its sessions overlaps
    // the shown day. Without one (no store, the store moved nothing or failed) nothing changes
    // and the caller's sheet stays.
    boost::asio::awaitable<std::optional<std::int64_t>> split(const MainContextEditActions& actions, Uuid sheetID,
        std::int64_t contextID, std::vector<SessionRecord> sessions, SessionSplitDestination destination, ShownDay shown);

    Observed<std::optional<Sheet>> sheet { Observed<std::optional<Sheet>>::Tells::everyWrite };
    Observed<bool> isUnavailable { Observed<bool>::Tells::changes };
    Observed<std::optional<std::int64_t>> pendingSelection { Observed<std::optional<std::int64_t>>::Tells::changes };

private:
    explicit ContextSplitRequest(StoreSource store) : store_(std::move(store)) {}
    static boost::asio::awaitable<void> load(
        std::shared_ptr<ContextSplitRequest> self, std::int64_t contextID, std::optional<std::int64_t> sessionID);

    static boost::asio::awaitable<std::optional<std::int64_t>> move(std::shared_ptr<ContextSplitRequest> self,
        MainContextEditActions actions, Uuid sheetID, std::int64_t contextID, std::vector<SessionRecord> sessions,
        SessionSplitDestination destination, ShownDay shown);
    // Whether the context that received a split shows on the day.
    boost::asio::awaitable<bool> isVisible(std::int64_t contextID, const ShownDay& shown) const;

    StoreSource store_;
};

} // namespace quorvel
