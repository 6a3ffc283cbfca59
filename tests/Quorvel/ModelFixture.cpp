#include "tests/Quorvel/ModelFixture.hpp"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace quorvel::test {

ModelFixture::ModelFixture()
{
    now = noon;
}

ModelFixture::~ModelFixture()
{
    try {
        settle();
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

DayModelEnvironment ModelFixture::environment(bool withStore)
{
    DayModelEnvironment environment;
    environment.reader = [this, withStore]() -> std::shared_ptr<DayReader> { return withStore ? reader : nullptr; };
    environment.calendar = [this] { return wall.calendar(); };
    environment.clock = clock;
    environment.notifications = center;
    environment.executor = context.get_executor();
    environment.fetchIcons = [this](const std::map<std::int64_t, HostRecord>& hosts) { iconRequests.push_back(hosts); };
    return environment;
}

void ModelFixture::settle()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int quiet = 0; quiet < 3;) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the models did not settle in time");
        if (context.stopped())
            context.restart();
        const bool ran = context.poll() > 0;
        quiet = ran || reader->inFlight() > 0 ? 0 : quiet + 1;
        if (!ran)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ModelFixture::advance(double seconds)
{
    now = now.adding(seconds);
    clock->advance(seconds);
    settle();
}

} // namespace quorvel::test
