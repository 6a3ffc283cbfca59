#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace quorvel {

// The listeners of a model, told what changed. Confined to the model's executor. A listener may
// add and remove listeners while it is being called (views make and drop their parts as the model
// changes): one added hears from the next change on, one removed hears no more.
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
        std::vector<Id> ids;
        ids.reserve(listeners_.size());
        for (const auto& entry : listeners_)
            ids.push_back(entry.first);
        for (const Id id : ids) {
            const auto found = std::find_if(
                listeners_.begin(), listeners_.end(), [id](const auto& entry) { return entry.first == id; });
            if (found == listeners_.end())
                continue; // removed by an earlier listener
            const auto listener = found->second; // a copy: the call may change the list
            listener(change);
        }
    }

private:
    Id lastId_ = 0;
    std::vector<std::pair<Id, std::function<void(Change)>>> listeners_;
};

} // namespace quorvel
