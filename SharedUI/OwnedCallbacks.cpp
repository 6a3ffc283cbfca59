#include "SharedUI/OwnedCallbacks.hpp"

#include <algorithm>
#include <utility>

#include <QObject>
#include <QPointer>

namespace quorvel {

// A child of its owner, so that it goes with it and leaves the list as it goes.
class OwnedCallbacks::Entry final : public QObject {
public:
    Entry(QObject& owner, std::shared_ptr<Entries> entries, std::function<void()> callback)
        : QObject(&owner)
        , entries_(std::move(entries))
        , callback_(std::move(callback))
    {
        entries_->push_back(this);
    }
    ~Entry() override { std::erase(*entries_, this); }

    void call() const { callback_(); }

private:
    std::shared_ptr<Entries> entries_;
    std::function<void()> callback_;
};

OwnedCallbacks::OwnedCallbacks()
    : entries_(std::make_shared<Entries>())
{
}

void OwnedCallbacks::add(QObject& owner, std::function<void()> callback)
{
    new Entry(owner, entries_, std::move(callback)); // owned by the owner
}

void OwnedCallbacks::run() const
{
    std::vector<QPointer<Entry>> entries;
    entries.reserve(entries_->size());
    for (Entry* entry : *entries_)
        entries.emplace_back(entry);
    for (const auto& entry : entries) {
        if (entry)
            entry->call();
    }
}

} // namespace quorvel
