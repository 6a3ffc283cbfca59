#include "SharedUI/ContextEditing/ContextEditServices.hpp"

#include "AppSupport/AppChannel.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "Foundation/MainExecutor.hpp"
#include "SharedUI/ContextEditing/ContextEditFeedback.hpp"

namespace quorvel {

ContextEditServices ContextEditServices::shared()
{
    return {
        .store = [] { return AppChannel::store(); },
        .track = [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); },
        .executor = MainExecutor::get(),
        .now = [] { return Date::now(); },
        .fail = [](ContextEditFailure failure) { ContextEditFeedback::shared()->report(std::move(failure)); },
    };
}

std::function<void(std::optional<std::string>)> ContextEditServices::failure(std::string action) const
{
    return [fail = fail, action = std::move(action)](std::optional<std::string> error) {
        if (fail)
            fail({ action, std::move(error) });
    };
}

} // namespace quorvel
