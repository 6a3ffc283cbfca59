#pragma once

#include <memory>
#include <vector>

#include "ContextCore/Records/ContextRecord.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/Day/DayReader.hpp"
#include "Quorvel/ModelListeners.hpp"

namespace quorvel {

class CoalescedWork;

// The app's copy of the open contexts (open, unmerged, newest activity first), so that views show
// it without each asking the store. It reloads when the store changes (here or, through the relay,
// in another program), when the auto-close setting changes, when the helper saved a frame and
// when the app becomes active. Reloads coalesce: never two at once, and any number of requests
// during a load cost exactly one more load. Confined to the main executor.
class OpenContextTracker : public std::enable_shared_from_this<OpenContextTracker> {
public:
    using Listeners = ModelListeners<const std::vector<ContextRecord>&>;

    static std::shared_ptr<OpenContextTracker> make(
        DayReaderSource reader, std::shared_ptr<NotificationCenter> center, Executor executor);
    // The app's tracker over its store, on the main executor.
    static std::shared_ptr<OpenContextTracker> shared();

    OpenContextTracker(const OpenContextTracker&) = delete;
    OpenContextTracker& operator=(const OpenContextTracker&) = delete;

    // Observes the store and the auto-close setting, then loads. Once.
    void start();
    // Asks for a reload; returns at once.
    void refresh();

    const std::vector<ContextRecord>& openContexts() const { return openContexts_; }
    // Told when the list changed; a load that gives the same list tells no one.
    Listeners& onChange() { return listeners_; }

private:
    OpenContextTracker(DayReaderSource reader, std::shared_ptr<NotificationCenter> center, Executor executor);
    boost::asio::awaitable<void> load();

    DayReaderSource reader_;
    std::shared_ptr<NotificationCenter> center_;
    Executor executor_;
    std::shared_ptr<CoalescedWork> refresher_;
    std::vector<NotificationObserver> observers_;
    std::vector<ContextRecord> openContexts_;
    Listeners listeners_;
};

} // namespace quorvel
