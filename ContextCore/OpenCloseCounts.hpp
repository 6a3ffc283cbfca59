#pragma once

#include <cstdint>
#include <optional>

#include "ContextCore/ContextProductivity.hpp"
#include "ContextCore/ContextStatus.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The opens and closes of contexts over a day.
namespace OpenCloseCounts {

// One status change: the status a context changed to, with the context's productivity.
struct Change {
    Date time;
    ContextStatus status = ContextStatus::open;
    ContextProductivity productivity = ContextProductivity::productive;
    std::optional<std::int64_t> contextID;

    friend bool operator==(const Change&, const Change&) = default;
};

} // namespace OpenCloseCounts

} // namespace quorvel
