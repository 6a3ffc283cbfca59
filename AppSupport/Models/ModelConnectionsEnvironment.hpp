#pragma once

#include <memory>

#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"
#include "ModelCore/ModelUsageStore.hpp"

namespace quorvel {

class ProcessRelay;

// The model settings as this program keeps them: the standard defaults (the app writes its own
// domain; the helper reads it through its search list and never writes), the shared notification
// center, the relay's connectionsChanged and assignmentsChanged sent soon through `relay`, and
// the API keys in the Secret Service under the base bundle identifier; in the helper also the
// relay's modelFailuresChanged, failures tracked by the usage reporter and texts in the app language.
ModelConnections::Environment modelConnectionsEnvironment(std::shared_ptr<ProcessRelay> relay);

// The program's one store over that environment with the shared relay, made on first use. Main
// thread only.
std::shared_ptr<ModelConnections> sharedModelConnections();

// The helper's record of its model calls on the store file, opened on first use; none in the
// other programs and when it cannot be opened (then for the rest of the run).
std::shared_ptr<ModelUsageStore> sharedModelUsageStore();

// The program's one gateway over the shared connections, keyring, HTTP client, codex runner and
// (in the helper) usage store, made on first use.
std::shared_ptr<ModelGateway> sharedModelGateway();

} // namespace quorvel
