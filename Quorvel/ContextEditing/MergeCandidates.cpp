#include "Quorvel/ContextEditing/MergeCandidates.hpp"

#include <map>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Day/ContextRowOrder.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

std::shared_ptr<MergeCandidates> MergeCandidates::shared()
{
    static const auto candidates = make({ ContextEditServices::shared(), NotificationCenter::shared() });
    return candidates;
}

std::shared_ptr<MergeCandidates> MergeCandidates::make(Sources sources)
{
    return std::shared_ptr<MergeCandidates>(new MergeCandidates(std::move(sources)));
}

MergeCandidates::MergeCandidates(Sources sources)
    : sources_(std::move(sources))
{
}

void MergeCandidates::start()
{
    if (isStarted_)
        return;
    isStarted_ = true;
    observer_ = sources_.center->addObserver(ContextStore::didChangeNotification, sources_.services.executor,
        [weak = weak_from_this()](const Notification&) {
            if (const auto self = weak.lock())
                self->reload();
        });
    reload();
}

void MergeCandidates::reload()
{
    ++generation_;
    ++running_;
    const Date activeSince(sources_.services.now().secondsSince1970() - window);
    boost::asio::co_spawn(sources_.services.executor,
        [self = shared_from_this(), generation = generation_, activeSince] { return self->load(generation, activeSince); },
        boost::asio::detached);
}

boost::asio::awaitable<void> MergeCandidates::load(std::int64_t generation, Date activeSince)
{
    auto read = [activeSince](ContextStore& store) { return store.contexts(activeSince); };
    const auto loaded = co_await editStore(sources_.services.store(), std::move(read));
    --running_;
    if (!loaded || generation != generation_)
        co_return;
    std::map<std::int64_t, const ContextRecord*> byID;
    std::map<std::int64_t, Date> lastActivity;
    std::vector<std::int64_t> ids;
    for (const auto& context : *loaded) {
        byID.emplace(context.id, &context);
        lastActivity.emplace(context.id, context.lastActivityAt);
        ids.push_back(context.id);
    }
    std::vector<ContextRecord> ordered;
    for (const auto id : ContextListing::mostRecentFirst(ids, lastActivity))
        ordered.push_back(*byID.at(id));
    if (ordered == contexts_)
        co_return;
    contexts_ = std::move(ordered);
    onChange_.notify();
}

std::vector<ContextRecord> MergeCandidates::candidates(std::int64_t contextID) const
{
    std::vector<ContextRecord> offered;
    for (const auto& context : contexts_) {
        if (offered.size() == menuLimit)
            break;
        if (context.id != contextID)
            offered.push_back(context);
    }
    return offered;
}

} // namespace quorvel
