#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/Executor.hpp"
#include "Platform/Session/AwayEventSource.hpp"
#include "QuorvelHelper/Recording/RecordingInterruption.hpp"

namespace quorvel {

// Turns sleep, screen lock, screensaver and pause events into one ordered stream that it hands,
// one event at a time, to the recorder. No event is dropped; each is applied only after the one
// before it has been.
//
//     auto observer = RecordingInterruptionObserver::make(environment,
//         [recorder](RecordingInterruption interruption, bool active) {
//             return recorder->setInterruption(interruption, active);
//         });
//     observer->start();
//     observer->yield(RecordingInterruption::pause, true);   // the pause controller
class RecordingInterruptionObserver : public std::enable_shared_from_this<RecordingInterruptionObserver> {
public:
    using Consumer = std::function<boost::asio::awaitable<void>(RecordingInterruption, bool active)>;

    struct Environment {
        Executor executor; // the main executor: the consumer is called there
        std::shared_ptr<AwayEventSource> awayEvents;
    };

    static std::shared_ptr<RecordingInterruptionObserver> make(Environment environment, Consumer consumer);

    RecordingInterruptionObserver(const RecordingInterruptionObserver&) = delete;
    RecordingInterruptionObserver& operator=(const RecordingInterruptionObserver&) = delete;

    // Starts delivering and subscribes to the machine's sleep, lock and screensaver events.
    void start();
    // Adds an event to the stream; never blocks. Any thread may call it.
    void yield(RecordingInterruption interruption, bool active);

private:
    RecordingInterruptionObserver(Environment environment, Consumer consumer)
        : environment_(std::move(environment))
        , consumer_(std::move(consumer))
    {
    }
    void drainIfStarted();
    boost::asio::awaitable<void> drain();

    const Environment environment_;
    const Consumer consumer_;
    std::unique_ptr<AwaySubscription> subscription_;
    std::mutex mutex_;
    std::deque<std::pair<RecordingInterruption, bool>> events_; // guarded by mutex_
    bool started_ = false; // guarded by mutex_
    bool draining_ = false; // guarded by mutex_
};

} // namespace quorvel
