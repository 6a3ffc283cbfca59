#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "AppSupport/NudgeWindowPolicy.hpp"
#include "ContextCore/Day/OpenContextHistory.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/HostRecord.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class Clock;
class CoalescedWork;
class ContextStore;
class UserDefaults;

// The helper's one model of the open contexts, read by the status item, the context monitor and
// the nudge window. Each reload reads the current context and the open contexts from the store,
// tells the sync registrar which context is current, turns a desk return or an explicit close of
// the current context into a return event, works out which contexts were newly opened since the
// previous reload, loads where to return to for each, keeps the open counts of today and hands
// the nudge window what it decides from. Reloads coalesce: never two at once, and any number of
// requests during one cost exactly one more. Every failure is silent; the next trigger (at the
// latest the 60-second tick) tries again. Confined to the main executor.
class OpenContextWatcher : public std::enable_shared_from_this<OpenContextWatcher> {
public:
    static constexpr double tickInterval = 60;

    struct Sources {
        std::shared_ptr<ContextStore> store; // none when the program could not open it: nothing reloads
        std::shared_ptr<NotificationCenter> center; // store, auto-close, site icon and connection changes
        std::shared_ptr<UserDefaults> standard; // "contextNudgeWindowOnContextClose"
        std::shared_ptr<Clock> clock;
        std::function<AppCalendar()> calendar; // the app-language calendar
        // Asks for the favicons of these hosts (by host id); may be empty.
        std::function<void(const std::map<std::int64_t, HostRecord>&)> fetchSiteIcons;
    };

    // What the nudge window decides from, after each reload that got the open contexts.
    struct NudgeFeed {
        std::vector<ContextRecord> open;
        std::vector<ContextRecord> newlyOpened; // in the order of `open`
        bool isOther = false; // the latest judgment found no context
        std::optional<NudgeWindowPolicy::Streak> unproductive;
        std::optional<NudgeWindowPolicy::ReturnReason> returnReason; // only in the reload that took the event
        bool hasProductiveJudgmentSinceReturn = false;
        std::optional<ContextRecord> current;
        std::map<std::int64_t, WorkEnvironment> environments;
    };

    // The neighbours a reload tells; each may be empty.
    struct Hooks {
        std::function<void()> updateStatusItem; // also on every model-connection change
        std::function<bool()> registrarHasServer;
        std::function<void(std::optional<std::int64_t> id, std::optional<Date> lastActivity, bool hasPendingRegistrations)>
            currentContextChanged;
        std::function<void(const NudgeFeed&)> feedNudge;
    };

    // The moment a return is measured from: the explicit close of the current context, or the
    // user's return to the desk (then the first frame captured after it).
    struct ReturnBaseline {
        enum class Kind { closed, desk };
        Kind kind = Kind::closed;
        Date time;

        friend bool operator==(const ReturnBaseline&, const ReturnBaseline&) = default;
    };

    struct ProductivityCounts {
        int productive = 0;
        int unproductive = 0;

        friend bool operator==(const ProductivityCounts&, const ProductivityCounts&) = default;
    };

    static std::shared_ptr<OpenContextWatcher> make(Sources sources, Executor executor);

    OpenContextWatcher(const OpenContextWatcher&) = delete;
    OpenContextWatcher& operator=(const OpenContextWatcher&) = delete;

    // Once at launch: observes the store, the auto-close setting, saved site icons and model
    // connections, starts the 60-second tick and asks for the first reload.
    void start(Hooks hooks);
    // Asks for a reload; returns at once.
    void requestRefresh();
    bool isReloading() const;
    // The desk-return tracker's report of the moment the user came back; taken by the next reload
    // that gets the open contexts.
    void setPendingDeskReturn(Date at) { pendingDeskReturn_ = at; }

    // Open, unmerged contexts of the last reload, newest activity first.
    const std::vector<ContextRecord>& openContexts() const { return openContexts_; }
    // The context of the latest judgment, resolved through merges.
    const std::optional<std::int64_t>& currentContextID() const { return currentContextID_; }
    // Where to return to, for every open context and the current one that has somewhere.
    const std::map<std::int64_t, WorkEnvironment>& environments() const { return environments_; }
    // Today's open-count records, oldest first.
    const std::vector<OpenContextHistory::Record>& openCountRecords() const { return openCountRecords_; }
    ProductivityCounts productivityCounts() const;
    const std::optional<ReturnBaseline>& returnBaseline() const { return returnBaseline_; }
    // Told after each change of one of the four fields above; an equal value tells no one.
    ChangeCallbacks& onChange() { return onChange_; }

    // One reload; reloads must not overlap (requestRefresh() sees to that).
    boost::asio::awaitable<void> reload();

private:
    OpenContextWatcher(Sources sources, Executor executor);
    void scheduleTick();
    template <class Value> void assign(Value& field, Value value);
    boost::asio::awaitable<std::optional<NudgeWindowPolicy::ReturnReason>> updateReturnBaseline();
    boost::asio::awaitable<std::vector<ContextRecord>> newlyOpened(
        const std::vector<ContextRecord>& previous, const std::set<std::int64_t>& quietIDs);
    boost::asio::awaitable<std::map<std::int64_t, WorkEnvironment>> loadEnvironments(
        std::optional<std::int64_t> currentID);
    boost::asio::awaitable<void> recordOpenCounts();
    boost::asio::awaitable<bool> hasProductiveJudgmentSinceReturn(
        const std::optional<ContextRecord>& current, std::optional<Date> judgedAt);
    void fetchSiteIcons() const;

    const Sources sources_;
    const Executor executor_;
    Hooks hooks_;
    std::vector<ContextRecord> openContexts_;
    std::optional<std::int64_t> currentContextID_;
    std::map<std::int64_t, WorkEnvironment> environments_;
    std::vector<OpenContextHistory::Record> openCountRecords_;
    std::shared_ptr<CoalescedWork> refresher_;
    bool hasBaseline_ = false;
    std::optional<Date> pendingDeskReturn_;
    std::optional<ReturnBaseline> returnBaseline_;
    std::vector<NotificationObserver> observers_;
    BootTimer tick_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
