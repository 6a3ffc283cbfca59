#pragma once

#include <memory>
#include <mutex>

#include "Platform/ErrorReports/ReportTransaction.hpp"

namespace quorvel {

// Hands the transaction of one traced request from the thread that started it to the one that
// finishes it: `take` gives it out once, to whichever thread asks first.
class ReportTransactionBox {
public:
    explicit ReportTransactionBox(std::shared_ptr<ReportTransaction> span) : span_(std::move(span)) {}

    std::shared_ptr<ReportTransaction> take()
    {
        std::lock_guard lock(mutex_);
        return std::move(span_);
    }

private:
    std::mutex mutex_;
    std::shared_ptr<ReportTransaction> span_;
};

} // namespace quorvel
