#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "AppSupport/Usage/UsageBatch.hpp"

namespace quorvel {

// The events of one process waiting to be sent, with the opt-out generation they were tracked
// under ("usageReportingOffCount", raised each time the user switches reporting off): nothing
// tracked before a switch-off is ever sent after it. A plain value; its owner takes a batch,
// posts it, and finishes it with the outcome while new events keep queueing.
struct UsageQueue {
    static constexpr std::size_t maximumItems = 200;
    static constexpr std::size_t sendNowCount = 20;

    // What the owner does next: send at once, arm the delayed flush, or nothing.
    enum class Next { sendNow, sendLater, idle };

    // The items taken for one post and the generation they were taken under.
    struct Batch {
        std::vector<UsageBatch::Item> items;
        std::int64_t offCount = 0;

        bool operator==(const Batch&) const = default;
    };

    std::vector<UsageBatch::Item> items; // oldest first
    std::int64_t offCount = 0;
    bool isSending = false;

    // Queues the item, first dropping items of another generation and then, beyond 200, the
    // oldest. Send now from 20 items on.
    Next append(UsageBatch::Item item, std::int64_t currentOffCount);
    // Empties the queue unless reporting is on under the queue's generation; whether it did.
    bool reset(bool enabled, std::int64_t currentOffCount);
    // All queued items for a post, when none is out, sending is allowed and the generation is
    // unchanged; otherwise nothing (and the queue is emptied when it may not be sent).
    std::optional<Batch> takeBatch(bool canSend, std::int64_t currentOffCount);
    // Ends the post of `batch`: a failed batch still allowed under its generation goes back in
    // front of what was queued meanwhile (the newest 200 kept); anything else is discarded. A
    // failed batch is never retried at once.
    Next finish(Batch batch, UsageBatch::Outcome outcome, bool canSend, std::int64_t currentOffCount);

    bool operator==(const UsageQueue&) const = default;
};

} // namespace quorvel
