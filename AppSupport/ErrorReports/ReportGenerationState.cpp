#include "AppSupport/ErrorReports/ReportGenerationState.hpp"

namespace quorvel {

ReportGenerationState& ReportGenerationState::shared()
{
    static ReportGenerationState state;
    return state;
}

ReportGenerationState::Snapshot ReportGenerationState::snapshot() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

void ReportGenerationState::raise()
{
    std::lock_guard lock(mutex_);
    ++state_.generation;
}

std::int64_t ReportGenerationState::beginSession(std::int64_t offCount)
{
    std::lock_guard lock(mutex_);
    ++state_.generation;
    state_.offCount = offCount;
    state_.noSession = false;
    return state_.generation;
}

} // namespace quorvel
