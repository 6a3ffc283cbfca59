#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"
#include "QuorvelHelper/Recording/HourlyCheck.hpp"

namespace quorvel {

class Clock;
class ContextStore;
class ModelUsageStore;
class UsageReporter;
class UserDefaults;

// Sends one usage event per finished day: recorded minutes, the most open contexts, the minutes
// over the productive budget, detected and auto-closed contexts, model calls and failures per
// task, and MCP tool calls. A day is looked at once it is done: sent, refused as dropped, or
// skipped (nothing recorded, reporting off, or switched off meanwhile); a day whose summary
// cannot be built or whose send fails is tried again at the next pass, within the last 7 days.
// How far it got is kept in the helper's settings. Nothing is logged or shown. Confined to the
// main executor.
//
//     summaries_ = DaySummaryReporter::make(sources, checkEnvironment);
//     summaries_->checker().start();
class DaySummaryReporter : public std::enable_shared_from_this<DaySummaryReporter> {
public:
    static constexpr std::string_view handledDayKey = "usageSummaryHandledDay";
    static constexpr std::string_view seenOffCountKey = "usageSummarySeenOffCount";
    static constexpr int maxDays = 7;
    // While sending, a day is due an hour after it ended.
    static constexpr double sendDelay = 3600;
    // Usage counters older than this are deleted before a pass summarises.
    static constexpr double countersKept = 2'592'000;

    struct Sources {
        std::shared_ptr<ContextStore> store; // none when the program could not open it
        std::shared_ptr<ModelUsageStore> modelUsage; // none when it could not be opened
        std::shared_ptr<UserDefaults> standard; // the helper's, which sees the app's settings too
        std::shared_ptr<UsageReporter> reporter;
        std::shared_ptr<Clock> clock;
        std::function<AppCalendar()> calendar; // the app-language calendar
    };

    static std::shared_ptr<DaySummaryReporter> make(Sources sources, HourlyCheck::Environment check);

    DaySummaryReporter(const DaySummaryReporter&) = delete;
    DaySummaryReporter& operator=(const DaySummaryReporter&) = delete;

    // Runs a pass at start, hourly, at a day change and on wake; its settings hook is
    // checkReportingOptOut(). Made on first use; the caller starts it.
    HourlyCheck& checker();
    // Starts a pass at once when the user switched reporting off since the last pass that acted
    // on it.
    void checkReportingOptOut();
    // One pass over the due days.
    boost::asio::awaitable<void> run();
    // The start of the last day that is done; stored as the start of today when missing.
    Date handledDay(const AppCalendar& calendar);
    // The summary of one day; none when a store read fails or there is no model-usage store.
    boost::asio::awaitable<std::optional<UsageEvent::DaySummary>> summary(DateInterval day);

private:
    DaySummaryReporter(Sources sources, HourlyCheck::Environment check);

    const Sources sources_;
    const HourlyCheck::Environment checkEnvironment_;
    std::shared_ptr<HourlyCheck> checker_;
};

} // namespace quorvel
