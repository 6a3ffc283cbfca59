#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Day/DayContextLayout.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "Quorvel/Day/DayModelEnvironment.hpp"
#include "Quorvel/ModelListeners.hpp"
#include "Quorvel/RefreshTicker.hpp"

namespace quorvel {

class CoalescedWork;

// The main window's model of the day on screen: the day the user chose, its layout, and for each
// of its contexts where to return to. It loads the day when the day changes, when the store or
// the relay announces a change, when a site icon was saved or the auto-close setting changed,
// and every 60 seconds of boot time while the day is today. It does not move to the next day
// by itself at midnight.
//
// Confined to the environment's executor (the main executor); store reads run on the store's
// worker. Failed reads are dropped: the model keeps what it has until the next trigger.
class DayContextModel : public std::enable_shared_from_this<DayContextModel> {
public:
    enum class Change { layout, environments, version, date, loadedDate };
    using Environments = std::map<std::int64_t, std::optional<WorkEnvironment>>;

    static constexpr double refreshInterval = 60;
    // The notifications that reload the day.
    static const std::vector<std::string>& reloadNotifications();

    // Registers for the notifications; loads nothing until a day is set.
    static std::shared_ptr<DayContextModel> make(DayModelEnvironment environment);
    DayContextModel(const DayContextModel&) = delete;
    DayContextModel& operator=(const DayContextModel&) = delete;

    // Shows the day of `date`. The same instant again does nothing; any other instant (of the
    // same day too) clears the layout at once, loads, and restarts the refresh.
    void setDate(Date date);
    // The live context that `contextID` went into through merges; none without a store, on a
    // store error, or when the store knows no such context.
    boost::asio::awaitable<std::optional<std::int64_t>> resolvedContextID(std::int64_t contextID);

    const DayContextLayout& layout() const { return layout_; }
    const Environments& environments() const { return environments_; }
    // Loads applied so far.
    int version() const { return version_; }
    std::optional<Date> date() const { return date_; }
    // The date whose day `layout` holds; none until a load of the current date is applied.
    std::optional<Date> loadedDate() const { return loadedDate_; }

    // Listeners hear of each value that changed; `layout` on every assignment.
    ModelListeners<Change>& listeners() { return listeners_; }

private:
    explicit DayContextModel(DayModelEnvironment environment);
    void observe();
    void reload();
    void restartTicking();
    boost::asio::awaitable<void> load();
    static boost::asio::awaitable<void> runPass(std::weak_ptr<DayContextModel> model);
    bool isToday(Date date, const AppCalendar& calendar) const;
    void setEnvironments(Environments environments);

    const DayModelEnvironment environment_;
    DayContextLayout layout_;
    Environments environments_;
    int version_ = 0;
    std::optional<Date> date_;
    std::optional<Date> loadedDate_;
    std::shared_ptr<CoalescedWork> loading_;
    RefreshTicker ticking_;
    std::vector<NotificationObserver> observers_;
    ModelListeners<Change> listeners_;
};

} // namespace quorvel
