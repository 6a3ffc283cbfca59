#pragma once

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Day/FlowBarTotals.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class AppCalendar;
class Clock;
class CoalescedWork;
class ContextStore;
class UserDefaults;
struct DaySnapshot;

// Today's productive and counted time for the small displays that show them all day (the flow
// bar, the helper's status item and context monitor). It recomputes once when its first client
// appears, then every 60 seconds and at each change of the store while any client is registered;
// passes never overlap. Confined to the main executor.
class TodayTotals {
public:
    struct Client {
        enum class Kind { flowBar, statusItem, contextMonitor };
        Kind kind;
        const void* identity = nullptr; // tells several flow bars apart
        friend auto operator<=>(const Client&, const Client&) = default;
    };

    struct Sources {
        std::shared_ptr<ContextStore> store; // none when the program could not open it
        std::shared_ptr<UserDefaults> standard; // the productive budget
        std::shared_ptr<Clock> clock;
        std::function<AppCalendar()> calendar;
        // Where the store's changes are posted, its own and those another program makes.
        std::shared_ptr<NotificationCenter> center;
    };

    static constexpr double interval = 60;

    TodayTotals(Executor mainExecutor, Sources sources);
    ~TodayTotals();
    TodayTotals(const TodayTotals&) = delete;
    TodayTotals& operator=(const TodayTotals&) = delete;

    // The figures of one day: productive time (over budget included) and that plus unproductive.
    static FlowBarTotals compute(const DaySnapshot& snapshot, Date dayStart, Date dayEnd, const AppCalendar& calendar,
        int budget, Date now);

    const std::optional<FlowBarTotals>& totals() const { return totals_; }
    // Called after a pass that changed the totals.
    ChangeCallbacks& onChange() { return onChange_; }

    void setActive(bool active, Client client);
    bool isTicking() const { return timer_.isPending(); }
    // Asks for a pass; one more runs after the current one however often it is asked meanwhile.
    void refresh();

private:
    // `alive` expires with this object, which a pass may outlive while it waits for the store.
    boost::asio::awaitable<void> pass(std::weak_ptr<bool> alive);
    void scheduleTick();

    Executor mainExecutor_;
    Sources sources_;
    std::optional<FlowBarTotals> totals_;
    ChangeCallbacks onChange_;
    std::set<Client> clients_;
    BootTimer timer_;
    std::shared_ptr<CoalescedWork> refresher_;
    std::shared_ptr<bool> alive_;
    NotificationObserver storeObserver_;
};

} // namespace quorvel
