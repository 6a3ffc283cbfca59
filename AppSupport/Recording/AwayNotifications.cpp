#include "AppSupport/Recording/AwayNotifications.hpp"

#include "Foundation/MainExecutor.hpp"
#include "Platform/Session/SystemAwayEvents.hpp"

#include <optional>

namespace quorvel {
namespace {

using Reason = AwayTime::Reason;
using Kind = AwayEvent::Kind;

std::optional<Kind> kindOf(Reason reason)
{
    switch (reason) {
    case Reason::sleep:
        return Kind::sleep;
    case Reason::displaySleep:
        return Kind::displaySleep;
    case Reason::screenLock:
        return Kind::screenLock;
    case Reason::screenSaver:
        return Kind::screenSaver;
    case Reason::inactive:
        break;
    }
    return std::nullopt;
}

Reason reasonOf(Kind kind)
{
    switch (kind) {
    case Kind::sleep:
        return Reason::sleep;
    case Kind::displaySleep:
        return Reason::displaySleep;
    case Kind::screenLock:
        return Reason::screenLock;
    case Kind::screenSaver:
        break;
    }
    return Reason::screenSaver;
}

} // namespace

std::unique_ptr<AwaySubscription> AwayNotifications::observe(const std::set<Reason>& reasons, Handler handler)
{
    return observe(*SystemAwayEvents::shared(), reasons, MainExecutor::get(), std::move(handler));
}

std::unique_ptr<AwaySubscription> AwayNotifications::observe(
    AwayEventSource& source, const std::set<Reason>& reasons, Executor executor, Handler handler)
{
    std::set<Kind> kinds;
    for (const auto reason : reasons)
        if (const auto kind = kindOf(reason))
            kinds.insert(*kind);
    if (kinds.empty())
        return nullptr;
    return source.subscribe(std::move(kinds), std::move(executor),
        [handler = std::move(handler)](AwayEvent event) { handler(reasonOf(event.kind), event.away); });
}

} // namespace quorvel
