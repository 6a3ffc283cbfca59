#include "Quorvel/Stats/WeekAverageModel.hpp"

#include <algorithm>
#include <iterator>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"

namespace quorvel {

std::shared_ptr<WeekAverageModel> WeekAverageModel::make(DayModelEnvironment environment)
{
    std::shared_ptr<WeekAverageModel> model(new WeekAverageModel(std::move(environment)));
    model->observe();
    return model;
}

WeekAverageModel::WeekAverageModel(DayModelEnvironment environment)
    : environment_(std::move(environment))
{
}

void WeekAverageModel::observe()
{
    const std::weak_ptr<WeekAverageModel> weak = weak_from_this();
    loading_ = CoalescedWork::make(environment_.executor, [weak] { return runPass(weak); });
    observer_ = environment_.notifications->addObserver(
        ContextStore::didChangeNotification, environment_.executor, [weak](const Notification&) {
            if (auto model = weak.lock(); model && model->isActive_)
                model->reload();
        });
}

void WeekAverageModel::activate(Date date)
{
    auto week = OpenContextAverage::weekDays(date, environment_.calendar());
    if (week != days_) {
        days_ = std::move(week);
        listeners_.notify(Change::days);
        setSlots(std::nullopt); // no slot of the old week is ever paired with a day of the new one
    }
    isActive_ = true;
    reload();
    restartTicking();
}

void WeekAverageModel::deactivate()
{
    isActive_ = false;
    ticking_.stop();
}

void WeekAverageModel::reload()
{
    loading_->request();
}

boost::asio::awaitable<void> WeekAverageModel::runPass(std::weak_ptr<WeekAverageModel> model)
{
    // A pass asked for before the model was deactivated is dropped; a pass under way completes.
    if (auto self = model.lock(); self && self->isActive_)
        co_await self->load();
}

bool WeekAverageModel::containsToday(const AppCalendar& calendar) const
{
    const Date now = environment_.clock->now();
    return std::ranges::any_of(days_, [&](Date day) { return calendar.isDateInSameDay(day, now); });
}

boost::asio::awaitable<void> WeekAverageModel::load()
{
    const auto reader = environment_.reader();
    if (!reader)
        co_return;
    const std::vector<Date> week = days_;
    if (week.empty())
        co_return;
    const Date now = environment_.clock->now();
    const AppCalendar calendar = environment_.calendar();
    const Date today = calendar.startOfDay(now);
    std::vector<Date> toLoad;
    std::ranges::copy_if(week, std::back_inserter(toLoad), [&](Date day) { return day <= today; });

    std::vector<OpenContextAverage::Day> averages;
    if (!toLoad.empty()) {
        try {
            averages = co_await reader->openContextAverages(toLoad, now, calendar);
        } catch (const std::exception&) {
            co_return; // the slots shown stay until the next trigger
        }
    }
    if (days_ != week)
        co_return; // the week changed meanwhile; its own pass follows

    Slots slots;
    for (const Date day : days_) {
        const auto found = std::ranges::find(toLoad, day);
        const auto index = static_cast<std::size_t>(found - toLoad.begin());
        slots.push_back(found != toLoad.end() && index < averages.size()
                ? OpenContextAverage::Slot::day(averages[index])
                : OpenContextAverage::Slot::future());
    }
    setSlots(std::move(slots));
}

void WeekAverageModel::setSlots(std::optional<Slots> slots)
{
    if (slots == slots_)
        return;
    slots_ = std::move(slots);
    listeners_.notify(Change::slots);
}

void WeekAverageModel::restartTicking()
{
    ticking_.stop();
    if (!containsToday(environment_.calendar()))
        return; // a past or future week changes only with the store
    ticking_.start(environment_.clock, environment_.executor, refreshInterval, [weak = weak_from_this()] {
        const auto model = weak.lock();
        if (!model || !model->isActive_ || !model->containsToday(model->environment_.calendar()))
            return false;
        model->reload();
        return true;
    });
}

} // namespace quorvel
