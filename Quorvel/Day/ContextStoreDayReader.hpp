#pragma once

#include <functional>
#include <memory>

#include "Quorvel/Day/DayReader.hpp"

namespace quorvel {

class ContextStore;

// The models' reads on a ContextStore, through ContextStore::call on the worker pool.
class ContextStoreDayReader final : public DayReader {
public:
    explicit ContextStoreDayReader(std::shared_ptr<ContextStore> store);

    // The reader of whatever store `store` gives at the time of each read; none while it gives none.
    static DayReaderSource source(std::function<std::shared_ptr<ContextStore>()> store);

    boost::asio::awaitable<DayContextLayout> loadDay(Date start, Date end, AppCalendar calendar) override;
    boost::asio::awaitable<std::vector<ContextRecord>> openContexts() override;
    boost::asio::awaitable<std::optional<WorkEnvironment>> workEnvironment(std::int64_t contextID) override;
    boost::asio::awaitable<std::optional<ContextRecord>> resolvedContext(std::int64_t contextID) override;
    boost::asio::awaitable<std::vector<OpenContextAverage::Day>> openContextAverages(
        std::vector<Date> dayStarts, Date now, AppCalendar calendar) override;

private:
    std::shared_ptr<ContextStore> store_;
};

} // namespace quorvel
