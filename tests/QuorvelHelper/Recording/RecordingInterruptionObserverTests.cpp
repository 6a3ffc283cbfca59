#include "QuorvelHelper/Recording/RecordingInterruptionObserver.hpp"

#include "Foundation/Clock.hpp"
#include "tests/QuorvelHelper/Recording/HelperFixture.hpp"

#include <gmock/gmock.h>

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::Pair;
using EventKind = AwayEvent::Kind;
using I = RecordingInterruption;

class RecordingInterruptionObserverTest : public test::HelperTest {
protected:
    // A consumer that takes a second of boot time per event, as a busy recorder would.
    std::vector<std::pair<I, bool>> applied;
    std::shared_ptr<RecordingInterruptionObserver> observer = RecordingInterruptionObserver::make(
        { main, awayEvents }, [this](I interruption, bool active) -> boost::asio::awaitable<void> {
            co_await clock->sleep(1);
            applied.emplace_back(interruption, active);
        });
};

TEST_F(RecordingInterruptionObserverTest, SystemEventsAndPausesReachTheRecorderInOrder)
{
    observer->yield(I::pause, true); // before start: kept
    observer->start();
    for (const AwayEvent event : { AwayEvent { EventKind::screenLock, true }, AwayEvent { EventKind::displaySleep, true },
             AwayEvent { EventKind::screenSaver, true }, AwayEvent { EventKind::sleep, true }, AwayEvent { EventKind::sleep, false },
             AwayEvent { EventKind::screenLock, false } })
        awayEvents->fire(event);
    settle();
    observer->yield(I::pause, false);
    for (int second = 0; second < 8; ++second)
        advance(1);
    EXPECT_THAT(applied,
        ElementsAre(Pair(I::pause, true), Pair(I::screenLock, true), Pair(I::screenSaver, true), Pair(I::sleep, true),
            Pair(I::sleep, false), Pair(I::screenLock, false), Pair(I::pause, false)));
}

} // namespace
} // namespace quorvel
