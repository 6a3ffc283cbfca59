#include "Quorvel/Day/ContextStoreDayReader.hpp"

#include "ContextStorage/ContextStore.hpp"

namespace quorvel {

ContextStoreDayReader::ContextStoreDayReader(std::shared_ptr<ContextStore> store)
    : store_(std::move(store))
{
}

DayReaderSource ContextStoreDayReader::source(std::function<std::shared_ptr<ContextStore>()> store)
{
    return [store = std::move(store)]() -> std::shared_ptr<DayReader> {
        auto opened = store();
        if (!opened)
            return nullptr;
        return std::make_shared<ContextStoreDayReader>(std::move(opened));
    };
}

boost::asio::awaitable<DayContextLayout> ContextStoreDayReader::loadDay(Date start, Date end, AppCalendar calendar)
{
    auto read = [start, end, calendar = std::move(calendar)](
                    ContextStore& store) { return DayContextLayout(store.loadDay(start, end), start, end, calendar); };
    co_return co_await store_->call(std::move(read));
}

boost::asio::awaitable<std::vector<ContextRecord>> ContextStoreDayReader::openContexts()
{
    co_return co_await store_->call([](ContextStore& store) { return store.openContexts(); });
}

boost::asio::awaitable<std::optional<WorkEnvironment>> ContextStoreDayReader::workEnvironment(std::int64_t contextID)
{
    co_return co_await store_->call([contextID](ContextStore& store) { return store.workEnvironment(contextID); });
}

boost::asio::awaitable<std::optional<ContextRecord>> ContextStoreDayReader::resolvedContext(std::int64_t contextID)
{
    co_return co_await store_->call([contextID](ContextStore& store) { return store.resolvedContext(contextID); });
}

boost::asio::awaitable<std::vector<OpenContextAverage::Day>> ContextStoreDayReader::openContextAverages(
    std::vector<Date> dayStarts, Date now, AppCalendar calendar)
{
    auto read = [dayStarts = std::move(dayStarts), now, calendar = std::move(calendar)](
                    ContextStore& store) { return store.openContextAverages(dayStarts, now, calendar); };
    co_return co_await store_->call(std::move(read));
}

} // namespace quorvel
