#include "AppSupport/Models/ModelServices.hpp"

#include "AppSupport/Models/ModelConnectionsEnvironment.hpp"
#include "AppSupport/Usage/UsageReporter.hpp"
#include "Foundation/MainExecutor.hpp"
#include "ModelCore/CodexRunner.hpp"

namespace quorvel {

ModelServices ModelServices::app()
{
    return { sharedModelConnections(), sharedModelGateway(), CodexRunner::shared(),
        [](UsageEvent event) { UsageReporter::shared()->track(std::move(event)); }, MainExecutor::get() };
}

void ModelServices::trackClick(UsageEvent::Control control) const
{
    if (track)
        track(UsageEvent::ButtonClicked { control });
}

} // namespace quorvel
