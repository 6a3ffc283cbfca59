#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Executor.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class CoalescedWork;

// The seconds spent in each of a chosen set of contexts over their whole life (all their
// activities plus the provisional time judged since the newest analysed activity), for the rows
// of the context monitor. Measuring reads frames, so the measured activities are kept between
// refreshes and handed back to the store: a finished activity is measured once.
//
// The owner sets contextIDs() whenever the listed contexts change and then asks the refresher
// for a run; so does its 60-second tick. Confined to the main executor.
//
//     times = ContextSpentTimes::make(AppChannel::store(), MainExecutor::get());
//     times->setContextIDs(listed);
//     times->refresher().request();
class ContextSpentTimes : public std::enable_shared_from_this<ContextSpentTimes> {
public:
    // `store` is none when the program could not open it: refreshes then change nothing.
    static std::shared_ptr<ContextSpentTimes> make(std::shared_ptr<ContextStore> store, Executor executor);

    ContextSpentTimes(const ContextSpentTimes&) = delete;
    ContextSpentTimes& operator=(const ContextSpentTimes&) = delete;

    // Spent seconds per context id of the last completed refresh: every requested id, 0 for one
    // without time.
    const std::map<std::int64_t, double>& seconds() const { return seconds_; }
    // Told when a refresh changed seconds(); an equal result tells no one.
    ChangeCallbacks& onChange() { return onChange_; }

    const std::set<std::int64_t>& contextIDs() const { return contextIDs_; }
    void setContextIDs(std::set<std::int64_t> ids) { contextIDs_ = std::move(ids); }
    // The measured activities by activity id; entries of contexts no longer listed stay, so that
    // listing them again reuses them.
    const ContextStore::SpentTimeCache& counted() const { return counted_; }

    // Runs refresh() one at a time: requests during a run cost exactly one more run. A run that
    // starts after this object is gone does nothing.
    CoalescedWork& refresher();

    // One count with the ids and cache of now; a failed store read leaves everything as it was.
    boost::asio::awaitable<void> refresh();

private:
    ContextSpentTimes(std::shared_ptr<ContextStore> store, Executor executor);

    const std::shared_ptr<ContextStore> store_;
    const Executor executor_;
    std::map<std::int64_t, double> seconds_;
    std::set<std::int64_t> contextIDs_;
    ContextStore::SpentTimeCache counted_;
    std::shared_ptr<CoalescedWork> refresher_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
