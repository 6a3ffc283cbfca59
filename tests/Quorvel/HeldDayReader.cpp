#include "tests/Quorvel/HeldDayReader.hpp"

#include <stdexcept>

#include <boost/asio/use_awaitable.hpp>

namespace quorvel::test {

HeldDayReader::HeldDayReader(std::shared_ptr<ContextStore> store, Executor executor)
    : store_(std::move(store))
    , executor_(std::move(executor))
{
}

void HeldDayReader::release()
{
    holding = false;
    holdingOpenContexts = false;
    for (const auto& gate : gates_)
        gate->cancel();
    gates_.clear();
}

void HeldDayReader::failIfAsked() const
{
    if (failing)
        throw std::runtime_error("the test's store read failed");
}

template <class Read> auto HeldDayReader::counted(Read read) -> decltype(read())
{
    ++inFlight_;
    struct Done {
        int& count;
        ~Done() { --count; }
    } done { inFlight_ };
    failIfAsked();
    co_return co_await read();
}

boost::asio::awaitable<DayContextLayout> HeldDayReader::loadDay(Date start, Date end, AppCalendar calendar)
{
    dayReads.push_back(start);
    auto layout = co_await counted([&] { return store_.loadDay(start, end, calendar); });
    if (holding)
        co_await waitForRelease();
    co_return layout;
}

boost::asio::awaitable<void> HeldDayReader::waitForRelease()
{
    auto gate = std::make_shared<boost::asio::steady_timer>(executor_, boost::asio::steady_timer::time_point::max());
    gates_.push_back(gate);
    try {
        co_await gate->async_wait(boost::asio::use_awaitable);
    } catch (const boost::system::system_error&) {
        // released
    }
}

boost::asio::awaitable<std::vector<ContextRecord>> HeldDayReader::openContexts()
{
    ++openContextReads;
    auto contexts = co_await counted([&] { return store_.openContexts(); });
    if (holdingOpenContexts)
        co_await waitForRelease();
    co_return contexts;
}

boost::asio::awaitable<std::optional<WorkEnvironment>> HeldDayReader::workEnvironment(std::int64_t contextID)
{
    ++environmentReads;
    co_return co_await counted([&] { return store_.workEnvironment(contextID); });
}

boost::asio::awaitable<std::optional<ContextRecord>> HeldDayReader::resolvedContext(std::int64_t contextID)
{
    co_return co_await counted([&] { return store_.resolvedContext(contextID); });
}

boost::asio::awaitable<std::vector<OpenContextAverage::Day>> HeldDayReader::openContextAverages(
    std::vector<Date> dayStarts, Date now, AppCalendar calendar)
{
    ++averageReads;
    co_return co_await counted([&] { return store_.openContextAverages(dayStarts, now, calendar); });
}

} // namespace quorvel::test
