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
#include "Foundation/Uuid.hpp"
#include "SharedUI/Observed.hpp"

namespace quorvel {

class ContextStore;

// A main window's request to split sessions off a context. open() loads the context's sessions
// and the contexts merged into it: with two sessions or more the window shows the split sheet
// (`sheet`), with fewer the alert that the context cannot be split (`isUnavailable`).
// `pendingSelection` names a context the window selects once its day shows it. Writes of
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

    // `store` gives the program's store, none when it could not be opened.
    static std::shared_ptr<ContextSplitRequest> make(StoreSource store);

    // Loads and shows the sheet or the alert; nothing without a store or when the sessions
    // cannot be read. Merged contexts that cannot be read leave only a new context to split to.
    boost::asio::awaitable<void> open(std::int64_t contextID, std::optional<std::int64_t> sessionID);

    Observed<std::optional<Sheet>> sheet { Observed<std::optional<Sheet>>::Tells::everyWrite };
    Observed<bool> isUnavailable { Observed<bool>::Tells::changes };
    Observed<std::optional<std::int64_t>> pendingSelection { Observed<std::optional<std::int64_t>>::Tells::changes };

private:
    explicit ContextSplitRequest(StoreSource store) : store_(std::move(store)) {}
    static boost::asio::awaitable<void> load(
        std::shared_ptr<ContextSplitRequest> self, std::int64_t contextID, std::optional<std::int64_t> sessionID);

    StoreSource store_;
};

} // namespace quorvel
