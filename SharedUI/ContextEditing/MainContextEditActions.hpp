#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/SessionRecord.hpp"
#include "ContextStorage/SessionSplitDestination.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"
#include "SharedUI/ContextEditing/ContextEditActions.hpp"

namespace quorvel {

// The main app's edits of contexts and sessions: the shared ones and everything its menus,
// buttons, alerts and sheets change. The started ones report nothing; the awaited ones (rename,
// merge, split) answer what the store did, so that their sheet can react.
class MainContextEditActions : public ContextEditActions {
public:
    using ContextEditActions::ContextEditActions;

    // The app's own, made on first use from ContextEditServices::shared().
    static const MainContextEditActions& shared();

    // Closes (records contextClosed from the main window, count 1) or reopens (records nothing).
    boost::asio::awaitable<void> setContextClosed(std::int64_t contextID, bool closed, Date at) const;
    // Deletes the context and what was merged into it; records contextDeleted.
    boost::asio::awaitable<void> deleteContext(std::int64_t contextID) const;
    // Sets or removes the context's project; records projectReassigned when the project of the
    // context (followed through merges) really changed. An unknown context is left alone.
    boost::asio::awaitable<void> setContextProject(std::int64_t contextID, std::optional<std::int64_t> projectID) const;
    // Flags the context with the reason, stamped with the moment of this call; records
    // contextFlagged when a new flag was made (a flagged context only gets the reason). False
    // when the store could not be written.
    boost::asio::awaitable<bool> flagContext(std::int64_t contextID, std::string reason, DateInterval day) const;
    boost::asio::awaitable<void> unflagContext(std::int64_t contextID) const;
    // Flags the session while it still belongs to the context and starts at `start`; records
    // contextFlagged for a new flag. False when the store could not be written.
    boost::asio::awaitable<bool> flagSession(
        std::int64_t sessionID, std::int64_t contextID, Date start, std::string reason, Date at) const;
    boost::asio::awaitable<void> unflagSession(std::int64_t sessionID) const;

    // True once the store took the name (the store ignores a blank one); records contextRenamed.
    // False for an id that names no live context (merged away or deleted).
    boost::asio::awaitable<bool> renameContext(std::int64_t contextID, std::string name) const;
    // The surviving context's id when merged; records contextMerged then.
    boost::asio::awaitable<std::optional<std::int64_t>> mergeContext(std::int64_t sourceID, std::int64_t targetID) const;
    // The id of the context that received the sessions; records contextSplit then.
    boost::asio::awaitable<std::optional<std::int64_t>> splitSessions(
        std::vector<SessionRecord> sessions, std::int64_t contextID, SessionSplitDestination destination) const;
};

} // namespace quorvel
