#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace quorvel {

// The listeners of a model: widgets subscribe once and repaint when told. Main thread only.
// A listener may not subscribe or unsubscribe while being called.
class ChangeCallbacks {
public:
    using Id = std::size_t;

    Id add(std::function<void()> callback)
    {
        callbacks_.emplace_back(++lastId_, std::move(callback));
        return lastId_;
    }

    void remove(Id id)
    {
        std::erase_if(callbacks_, [id](const auto& entry) { return entry.first == id; });
    }

    void notify() const
    {
        for (const auto& [id, callback] : callbacks_)
            callback();
    }

private:
    Id lastId_ = 0;
    std::vector<std::pair<Id, std::function<void()>>> callbacks_;
};

} // namespace quorvel
