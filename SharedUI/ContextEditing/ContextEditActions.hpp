#pragma once

#include <cstdint>
#include <set>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "Foundation/Date.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"

namespace quorvel {

// The edits the user makes to contexts from the windows of both programs. Each action makes one
// store call (on the store's worker, back on the caller's executor) and records its usage event
// only once the store took the change. Without a store, or when the store call fails, an action
// records nothing and reports the failure through the services' `fail` (the program's
// ContextEditFeedback, which logs it and shows a notice). Views learn the new state from
// "ContextStoreDidChange", never from an action.
//
// Menus and buttons start an action and forget it; sheets await theirs:
//
//     actions.start(actions.setContextsPinned({ id }, true, Date::now()));
//
// An action's coroutine holds its own copy of the services, so it may outlive this object.
// MainContextEditActions and HelperContextEditActions add each program's own edits.
class ContextEditActions {
public:
    explicit ContextEditActions(ContextEditServices services);

    // Starts an action as a unit of work of its own on the main executor.
    void start(boost::asio::awaitable<void> action) const;

    // Records productivityCorrected with the new value and `source` when the productivity changed.
    boost::asio::awaitable<void> setContextProductivity(
        std::int64_t contextID, ContextProductivity productivity, UsageEvent::CorrectionSource source) const;
    // Pins or unpins the contexts in one transaction; records nothing.
    boost::asio::awaitable<void> setContextsPinned(std::set<std::int64_t> contextIDs, bool pinned, Date at) const;

protected:
    const ContextEditServices& services() const { return services_; }

private:
    ContextEditServices services_;
};

} // namespace quorvel
