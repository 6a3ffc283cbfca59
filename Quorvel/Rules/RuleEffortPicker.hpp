#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ModelCore/Effort.hpp"
#include "Quorvel/Rules/RuleChoice.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class ModelConnections;

// The rule's effort menu: the efforts the assigned model offers, in the model's order (none is
// the provider's default), the assignment's effort shown, a choice stored in the assignment at
// once. Disabled without an assignment or when only the default is offered. Follows the
// store's assignments and model lists. Main thread only.
class RuleEffortPicker {
public:
    RuleEffortPicker(
        std::shared_ptr<ModelConnections> store, std::string rule, std::function<AppLanguage::Resolved()> language);
    ~RuleEffortPicker();
    RuleEffortPicker(const RuleEffortPicker&) = delete;
    RuleEffortPicker& operator=(const RuleEffortPicker&) = delete;

    std::string title() const;
    std::vector<RuleChoice<std::optional<Effort>>> options() const;
    std::optional<Effort> selected() const;
    bool isEnabled() const;

    // Changes only the effort of an existing assignment.
    void choose(std::optional<Effort> effort);

    ChangeCallbacks& onChange() { return onChange_; }

private:
    std::shared_ptr<ModelConnections> store_;
    std::string rule_;
    std::function<AppLanguage::Resolved()> language_;
    std::size_t observer_ = 0;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
