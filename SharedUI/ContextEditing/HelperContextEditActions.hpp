#pragma once

#include <cstdint>
#include <set>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/Date.hpp"
#include "SharedUI/ContextEditing/ContextEditActions.hpp"

namespace quorvel {

// The helper's edits: the shared ones, and closing and reopening several contexts at once from
// its own windows.
class HelperContextEditActions : public ContextEditActions {
public:
    using ContextEditActions::ContextEditActions;

    // The helper's own, made on first use from ContextEditServices::shared().
    static const HelperContextEditActions& shared();

    // Closes the contexts in one transaction and then records contextClosed with `source` and
    // the number of ids given.
    boost::asio::awaitable<void> closeContexts(
        std::set<std::int64_t> contextIDs, Date at, UsageEvent::CloseSource source) const;
    // Reopens the contexts in one transaction: true once the store took it; records nothing.
    boost::asio::awaitable<bool> reopenContexts(std::set<std::int64_t> contextIDs, Date at) const;
};

} // namespace quorvel
