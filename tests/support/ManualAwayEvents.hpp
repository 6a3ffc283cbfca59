#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <boost/asio/post.hpp>

#include "Platform/Session/AwayEventSource.hpp"

namespace quorvel::test {

// An away-event source the test fires by hand: each event is posted to the executor of every
// subscription of its kind that is still alive.
class ManualAwayEvents final : public AwayEventSource {
public:
    struct Listener final : AwaySubscription {
        std::set<AwayEvent::Kind> kinds;
        Executor executor;
        Handler handler;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
        ~Listener() override { *alive = false; }
    };

    std::unique_ptr<AwaySubscription> subscribe(std::set<AwayEvent::Kind> kinds, Executor executor, Handler handler) override
    {
        auto listener = std::make_unique<Listener>();
        listener->kinds = std::move(kinds);
        listener->executor = std::move(executor);
        listener->handler = std::move(handler);
        listeners.push_back(listener.get());
        alive.push_back(listener->alive);
        return listener;
    }

    void fire(AwayEvent event)
    {
        for (std::size_t index = 0; index < listeners.size(); ++index) {
            if (!*alive[index] || !listeners[index]->kinds.contains(event.kind))
                continue;
            boost::asio::post(listeners[index]->executor,
                [listener = listeners[index], living = alive[index], event] {
                    if (*living)
                        listener->handler(event);
                });
        }
    }

    std::vector<Listener*> listeners;
    std::vector<std::shared_ptr<bool>> alive;
};

} // namespace quorvel::test
