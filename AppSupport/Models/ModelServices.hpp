#pragma once

#include <functional>
#include <memory>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "Foundation/Executor.hpp"

namespace quorvel {

class CodexRunner;
class ModelConnections;
class ModelGateway;

// What the model settings views act through: the program's one connections store with its
// gateway and codex runner, the usage reporter and the main executor. Checks, listings and
// usage events start only for a view over `shared`; over any other store a view shows state and
// saves but starts nothing.
struct ModelServices {
    std::shared_ptr<ModelConnections> shared;
    std::shared_ptr<ModelGateway> gateway; // over `shared`
    std::shared_ptr<CodexRunner> codex;
    std::function<void(UsageEvent)> track;
    Executor main;

    // The app's: the shared store, gateway and runner, the usage reporter, the main executor.
    static ModelServices app();

    bool isShared(const ModelConnections& store) const { return shared.get() == &store; }
    void trackClick(UsageEvent::Control control) const;
};

} // namespace quorvel
