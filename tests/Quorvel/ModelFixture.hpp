#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "Foundation/MainExecutor.hpp"
#include "Foundation/VirtualClock.hpp"
#include "Quorvel/Day/DayModelEnvironment.hpp"
#include "tests/ContextStorage/StoreFixture.hpp"
#include "tests/Quorvel/HeldDayReader.hpp"
#include "tests/support/WallClock.hpp"

namespace quorvel::test {

// A store file in a temporary folder, read through a reader the test can hold, a virtual clock
// at noon of Wednesday 11 March 2026 in New York, and the main loop, which the test runs.
class ModelFixture : public StoreFixture {
protected:
    ModelFixture();
    // Lets what the models left behind run out while the clock and the reader still exist.
    ~ModelFixture() override;

    // The environment of a model; `withStore` false stands for a store that could not be opened.
    DayModelEnvironment environment(bool withStore = true);
    // Runs the executor until no read is under way and nothing is left to run.
    void settle();
    // Moves the virtual clock (and the store's) on, then settles.
    void advance(double seconds);

    const WallClock wall { "America/New_York" };
    const Date noon = wall(2026, 3, 11, 12);
    // The process's main loop: it outlives the store's worker threads, which may still be
    // letting go of it after they have handed a result back.
    boost::asio::io_context& context = MainExecutor::defaultContext();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(noon);
    std::shared_ptr<HeldDayReader> reader = std::make_shared<HeldDayReader>(store, context.get_executor());
    std::vector<std::map<std::int64_t, HostRecord>> iconRequests;
};

} // namespace quorvel::test
