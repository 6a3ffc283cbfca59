#pragma once

#include <memory>

#include "ModelCore/ModelConnections.hpp"

namespace quorvel {

class ProcessRelay;

// The model settings as this program keeps them: the standard defaults (the app writes its own
// domain; the helper reads it through its search list and never writes), the shared notification
// center, the relay's connectionsChanged and assignmentsChanged sent soon through `relay`, and
// the API keys in the Secret Service under the base bundle identifier.
ModelConnections::Environment modelConnectionsEnvironment(std::shared_ptr<ProcessRelay> relay);

// The program's one store over that environment with the shared relay, made on first use. Main
// thread only.
std::shared_ptr<ModelConnections> sharedModelConnections();

} // namespace quorvel
