#pragma once

#include <memory>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "Foundation/Executor.hpp"
#include "Quorvel/Day/ContextStoreDayReader.hpp"

namespace quorvel::test {

// The models' reads on a real store, counted, and held or failed at the test's word: a held day
// read has read the store and waits until release().
class HeldDayReader final : public DayReader {
public:
    HeldDayReader(std::shared_ptr<ContextStore> store, Executor executor);

    bool holding = false;
    bool holdingOpenContexts = false; // the same for the open contexts
    bool failing = false;
    std::vector<Date> dayReads; // the day starts asked for
    int openContextReads = 0;
    int environmentReads = 0;
    int averageReads = 0;

    void release();
    // Reads under way on the store's worker (not those held).
    int inFlight() const { return inFlight_; }

    boost::asio::awaitable<DayContextLayout> loadDay(Date start, Date end, AppCalendar calendar) override;
    boost::asio::awaitable<std::vector<ContextRecord>> openContexts() override;
    boost::asio::awaitable<std::optional<WorkEnvironment>> workEnvironment(std::int64_t contextID) override;
    boost::asio::awaitable<std::optional<ContextRecord>> resolvedContext(std::int64_t contextID) override;
    boost::asio::awaitable<std::vector<OpenContextAverage::Day>> openContextAverages(
        std::vector<Date> dayStarts, Date now, AppCalendar calendar) override;

private:
    template <class Read> auto counted(Read read) -> decltype(read());
    void failIfAsked() const;
    boost::asio::awaitable<void> waitForRelease();

    ContextStoreDayReader store_;
    Executor executor_;
    int inFlight_ = 0;
    std::vector<std::shared_ptr<boost::asio::steady_timer>> gates_;
};

} // namespace quorvel::test
