#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Day/DayContextLayout.hpp"
#include "ContextCore/Day/OpenContextAverage.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The store reads of the day and week models. Each runs away from the caller's executor (on the
// store's worker) and continues the calling coroutine on its own executor; a failed read throws.
class DayReader {
public:
    virtual ~DayReader() = default;

    // The day [start, end) laid out: the snapshot is read and the layout built off the caller's
    // executor, in one go.
    virtual boost::asio::awaitable<DayContextLayout> loadDay(Date start, Date end, AppCalendar calendar) = 0;
    // The open contexts, after the store's due automatic closes.
    virtual boost::asio::awaitable<std::vector<ContextRecord>> openContexts() = 0;
    virtual boost::asio::awaitable<std::optional<WorkEnvironment>> workEnvironment(std::int64_t contextID) = 0;
    virtual boost::asio::awaitable<std::optional<ContextRecord>> resolvedContext(std::int64_t contextID) = 0;
    // One average per day start, in the given order, each up to `now`.
    virtual boost::asio::awaitable<std::vector<OpenContextAverage::Day>> openContextAverages(
        std::vector<Date> dayStarts, Date now, AppCalendar calendar)
        = 0;
};

// The program's store as the models see it, asked at each use: none when it could not be opened.
using DayReaderSource = std::function<std::shared_ptr<DayReader>()>;

} // namespace quorvel
