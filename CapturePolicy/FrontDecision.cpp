#include "CapturePolicy/FrontDecision.hpp"

namespace quorvel {

FrontDecision::FrontDecision(std::variant<Capture, SkipReason> value)
    : value_(std::move(value))
{
}

FrontDecision FrontDecision::capture(std::optional<std::string> bundleID, std::vector<std::string> hosts)
{
    return FrontDecision(Capture { std::move(bundleID), std::move(hosts) });
}

FrontDecision FrontDecision::skip(SkipReason reason)
{
    return FrontDecision(reason);
}

std::optional<SkipReason> FrontDecision::skipReason() const
{
    if (const auto* reason = std::get_if<SkipReason>(&value_))
        return *reason;
    return std::nullopt;
}

bool FrontDecision::isSameCapture(const FrontDecision& other) const
{
    const Capture* mine = captured();
    const Capture* theirs = other.captured();
    return mine && theirs && *mine == *theirs;
}

} // namespace quorvel
