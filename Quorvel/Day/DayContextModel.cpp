#include "Quorvel/Day/DayContextModel.hpp"

#include <set>

#include "AppSupport/CoalescedWork.hpp"
#include "ContextStorage/ContextSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Clock.hpp"

namespace quorvel {

const std::vector<std::string>& DayContextModel::reloadNotifications()
{
    static const std::vector<std::string> names { ContextStore::didChangeNotification, "SiteIconFetcherDidSaveIcon",
        ContextSettings::autoCloseDidChangeNotification };
    return names;
}

std::shared_ptr<DayContextModel> DayContextModel::make(DayModelEnvironment environment)
{
    std::shared_ptr<DayContextModel> model(new DayContextModel(std::move(environment)));
    model->observe();
    return model;
}

DayContextModel::DayContextModel(DayModelEnvironment environment)
    : environment_(std::move(environment))
{
}

void DayContextModel::observe()
{
    const std::weak_ptr<DayContextModel> weak = weak_from_this();
    loading_ = CoalescedWork::make(environment_.executor, [weak] { return runPass(weak); });
    for (const auto& name : reloadNotifications())
        observers_.push_back(
            environment_.notifications->addObserver(name, environment_.executor, [weak](const Notification&) {
                if (auto model = weak.lock())
                    model->reload();
            }));
}

void DayContextModel::setDate(Date date)
{
    if (date_ == date)
        return;
    date_ = date;
    listeners_.notify(Change::date);
    layout_ = DayContextLayout();
    listeners_.notify(Change::layout);
    if (loadedDate_) {
        loadedDate_.reset();
        listeners_.notify(Change::loadedDate);
    }
    reload();
    restartTicking();
}

void DayContextModel::reload()
{
    loading_->request();
}

boost::asio::awaitable<void> DayContextModel::runPass(std::weak_ptr<DayContextModel> model)
{
    // A pass keeps the model alive until it ends.
    if (auto self = model.lock())
        co_await self->load();
}

bool DayContextModel::isToday(Date date, const AppCalendar& calendar) const
{
    return calendar.isDateInSameDay(date, environment_.clock->now());
}

boost::asio::awaitable<void> DayContextModel::load()
{
    if (!date_)
        co_return;
    const Date day = *date_;
    const auto reader = environment_.reader();
    if (!reader)
        co_return;
    const AppCalendar calendar = environment_.calendar();
    const Date start = calendar.startOfDay(day);
    const Date end = calendar.adding(AppCalendar::Component::day, 1, start);

    std::optional<DayContextLayout> loaded;
    try {
        loaded = co_await reader->loadDay(start, end, calendar);
    } catch (const std::exception&) {
        co_return; // kept as it is until the next trigger
    }
    if (date_ != day)
        co_return; // another day was chosen meanwhile; its own pass follows
    layout_ = std::move(*loaded);
    listeners_.notify(Change::layout);
    if (loadedDate_ != day) {
        loadedDate_ = day;
        listeners_.notify(Change::loadedDate);
    }
    ++version_;
    listeners_.notify(Change::version);

    // The day's contexts, and on today every open one, also those without time on the day.
    std::set<std::int64_t> contextIDs;
    for (const auto& row : layout_.rows)
        contextIDs.insert(row.contextID);
    if (isToday(day, calendar)) {
        try {
            for (const auto& context : co_await reader->openContexts())
                contextIDs.insert(context.id);
        } catch (const std::exception&) {
        }
    }
    Environments environments;
    for (const std::int64_t contextID : contextIDs) {
        if (date_ != day)
            co_return;
        std::optional<WorkEnvironment> environment;
        try {
            environment = co_await reader->workEnvironment(contextID);
        } catch (const std::exception&) {
        }
        environments.emplace(contextID, std::move(environment));
    }
    if (date_ != day)
        co_return;

    // The icons of the day's sites: those of its activities, then those of the environments.
    std::map<std::int64_t, HostRecord> hosts;
    for (const auto& [activityID, entries] : layout_.activityUsage)
        for (const auto& entry : entries) {
            if (entry.item.kind != AppSiteUsage::Item::Kind::host)
                continue;
            const auto host = layout_.snapshot.hosts.find(entry.item.id);
            if (host == layout_.snapshot.hosts.end())
                hosts.erase(entry.item.id);
            else
                hosts.insert_or_assign(entry.item.id, host->second);
        }
    for (const auto& [contextID, environment] : environments)
        if (environment && environment->site)
            hosts.insert_or_assign(environment->site->hostID, environment->site->host);
    setEnvironments(std::move(environments));
    if (environment_.fetchIcons)
        environment_.fetchIcons(hosts);
}

void DayContextModel::setEnvironments(Environments environments)
{
    if (environments == environments_)
        return;
    environments_ = std::move(environments);
    listeners_.notify(Change::environments);
}

void DayContextModel::restartTicking()
{
    ticking_.stop();
    if (!date_ || !isToday(*date_, environment_.calendar()))
        return; // no refresh for past or future days
    ticking_.start(environment_.clock, environment_.executor, refreshInterval, [weak = weak_from_this()] {
        const auto model = weak.lock();
        if (!model || !model->date_ || !model->isToday(*model->date_, model->environment_.calendar()))
            return false; // the day shown has ended: it stays as last loaded
        model->reload();
        return true;
    });
}

boost::asio::awaitable<std::optional<std::int64_t>> DayContextModel::resolvedContextID(std::int64_t contextID)
{
    const auto reader = environment_.reader();
    if (!reader)
        co_return std::nullopt;
    std::optional<ContextRecord> context;
    try {
        context = co_await reader->resolvedContext(contextID);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!context)
        co_return std::nullopt;
    co_return context->id;
}

} // namespace quorvel
