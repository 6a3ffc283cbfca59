#pragma once

#include <cstdint>
#include <memory>
#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ContextCore/Records/ContextRecord.hpp"
#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/ContextEditing/ContextEditServices.hpp"

namespace quorvel {

// The app's one list of merge targets: the unmerged contexts, open or closed, whose last
// activity lies within the 14 days before the latest reload began, newest activity first (equal
// times: the larger id first). It reloads after every "ContextStoreDidChange"; each reload takes
// a generation number when it starts and lands only while that number is still the newest.
// Failures keep the list as it was. Confined to the main executor.
class MergeCandidates : public std::enable_shared_from_this<MergeCandidates> {
public:
    static constexpr double window = 14 * 86'400;
    static constexpr std::size_t menuLimit = 8;

    struct Sources {
        ContextEditServices services; // the store, the main executor and the clock
        std::shared_ptr<NotificationCenter> center; // where the store's changes are announced
    };

    // The app's own over the shared services; start() it once the app has launched.
    static std::shared_ptr<MergeCandidates> shared();
    static std::shared_ptr<MergeCandidates> make(Sources sources);

    MergeCandidates(const MergeCandidates&) = delete;
    MergeCandidates& operator=(const MergeCandidates&) = delete;

    // Follows the store's changes and reloads once; a second call does nothing.
    void start();
    void reload();

    const std::vector<ContextRecord>& contexts() const { return contexts_; }
    // Told when contexts() changed; an equal list tells no one.
    ChangeCallbacks& onChange() { return onChange_; }
    std::int64_t generation() const { return generation_; }
    // Whether a reload has not ended yet.
    bool isLoading() const { return running_ > 0; }

    // The first 8 contexts of the list, in its order, other than `contextID`.
    std::vector<ContextRecord> candidates(std::int64_t contextID) const;

private:
    explicit MergeCandidates(Sources sources);
    boost::asio::awaitable<void> load(std::int64_t generation, Date activeSince);

    Sources sources_;
    std::vector<ContextRecord> contexts_;
    std::int64_t generation_ = 0;
    int running_ = 0;
    NotificationObserver observer_;
    bool isStarted_ = false;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
