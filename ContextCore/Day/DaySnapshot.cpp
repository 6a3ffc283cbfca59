#include "ContextCore/Day/DaySnapshot.hpp"

namespace quorvel {

std::string DaySnapshot::name(const AppSiteUsage::Item& item) const
{
    if (item.kind == AppSiteUsage::Item::Kind::host) {
        const auto host = hosts.find(item.id);
        return host == hosts.end() ? std::string() : host->second.name;
    }
    const auto app = apps.find(item.id);
    if (app == apps.end())
        return {};
    return app->second.name.value_or(app->second.bundleID);
}

std::vector<HourlyUsage::Span> DaySnapshot::workSpans(const std::vector<ProvisionalPiece>& pieces) const
{
    std::vector<HourlyUsage::Span> spans;
    const auto add = [&](std::optional<std::int64_t> contextID, Date start, Date end) {
        if (!contextID)
            return;
        const auto context = contexts.find(*contextID);
        if (context == contexts.end())
            return;
        spans.push_back({ start, end, context->second.productivity == ContextProductivity::unproductive });
    };
    for (const ActivityRecord& activity : activities)
        add(activity.contextID, activity.start, activity.end);
    for (const ProvisionalPiece& piece : pieces)
        add(piece.contextID, piece.span.start, piece.span.end);
    return spans;
}

} // namespace quorvel
