#pragma once

#include <functional>
#include <memory>

#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/NotificationCenter.hpp"

namespace quorvel {

class ModelConnections;
class ProcessRelay;
class RuleStore;

// What the rules tab's pages work on: the rule store, the model assignments with the model
// picker's services, where the store announces its changes, and the relay to the helper.
struct RuleSources {
    std::shared_ptr<RuleStore> store;
    std::shared_ptr<ModelConnections> models;
    ModelServices services; // the model picker's
    std::shared_ptr<NotificationCenter> center; // where the store posts its change
    std::shared_ptr<ProcessRelay> relay; // none: run now tells nobody
    std::function<AppLanguage::Resolved()> language;
};

// Hears what a rule page shows beside its rules: the store's change, and the model assignments,
// connections and failures. Stops hearing when it goes. Main thread only.
class RuleSourcesObserver {
public:
    RuleSourcesObserver(const RuleSources& sources, std::function<void()> storeChanged, std::function<void()> modelsChanged);
    ~RuleSourcesObserver();
    RuleSourcesObserver(const RuleSourcesObserver&) = delete;
    RuleSourcesObserver& operator=(const RuleSourcesObserver&) = delete;

private:
    std::shared_ptr<ModelConnections> models_;
    NotificationObserver store_;
    std::size_t modelsObserver_ = 0;
};

} // namespace quorvel
