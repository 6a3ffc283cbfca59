#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace quorvel {

// The listeners of a model, told what changed. Confined to the model's executor; a listener may
// not add or remove listeners while it is being called.
template <class Change> class ModelListeners {
public:
    using Id = std::size_t;

    Id add(std::function<void(Change)> listener)
    {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void remove(Id id)
    {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void notify(Change change) const
    {
        for (const auto& [id, listener] : listeners_)
            listener(change);
    }

private:
    Id lastId_ = 0;
    std::vector<std::pair<Id, std::function<void(Change)>>> listeners_;
};

} // namespace quorvel
