#include "SharedUI/ContextEditing/ContextEditServices.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/UsageReporter.hpp"
#include "Foundation/MainExecutor.hpp"

namespace quorvel {

ContextEditServices ContextEditServices::shared()
{
    return {
        .store = [] { return AppChannel::store(); },
        .track = [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); },
        .executor = MainExecutor::get(),
        .now = [] { return Date::now(); },
    };
}

} // namespace quorvel
