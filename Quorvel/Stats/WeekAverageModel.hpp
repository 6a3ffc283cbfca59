#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ContextCore/Day/OpenContextAverage.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/Day/DayModelEnvironment.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/RefreshTicker.hpp"

namespace quorvel {

class CoalescedWork;

// The main window's model of the week (Sunday to Saturday) around the day on the statistics
// page: how many contexts were open on average on each day up to today, and which days are still
// to come. While active it reloads on store changes and every 60 seconds of boot time while the
// week holds today; while inactive it keeps its last week and loads nothing.
//
// Confined to the environment's executor (the main executor); failed reads are dropped.
class WeekAverageModel : public std::enable_shared_from_this<WeekAverageModel> {
public:
    enum class Change { days, slots };
    using Slots = std::vector<OpenContextAverage::Slot>;

    static constexpr double refreshInterval = 60;

    static std::shared_ptr<WeekAverageModel> make(DayModelEnvironment environment);
    WeekAverageModel(const WeekAverageModel&) = delete;
    WeekAverageModel& operator=(const WeekAverageModel&) = delete;

    // Keeps the week of `date` up to date. Another week replaces `days` and clears `slots` at
    // once; the same week only reloads.
    void activate(Date date);
    // Stops loading; a load under way still applies its result. The week stays.
    void deactivate();

    // The day starts of the week, Sunday first; empty before the first activation.
    const std::vector<Date>& days() const { return days_; }
    // One slot per day after a load of this week: `day` up to today, `future` after it.
    const std::optional<Slots>& slots() const { return slots_; }
    bool isActive() const { return isActive_; }

    ModelListeners<Change>& listeners() { return listeners_; }

private:
    explicit WeekAverageModel(DayModelEnvironment environment);
    void observe();
    void reload();
    void restartTicking();
    bool containsToday(const AppCalendar& calendar) const;
    boost::asio::awaitable<void> load();
    static boost::asio::awaitable<void> runPass(std::weak_ptr<WeekAverageModel> model);
    void setSlots(std::optional<Slots> slots);

    const DayModelEnvironment environment_;
    std::vector<Date> days_;
    std::optional<Slots> slots_;
    bool isActive_ = false;
    std::shared_ptr<CoalescedWork> loading_;
    RefreshTicker ticking_;
    NotificationObserver observer_;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel
