#pragma once

#include <optional>
#include <vector>

#include "ModelCore/Effort.hpp"
#include "ModelCore/ModelKind.hpp"
#include "ModelCore/ModelTask.hpp"

// Which efforts a provider or model offers, and which one a task gets.
namespace quorvel::EffortRules {

// A model's effort choices by kind. `listed` (the efforts a provider reported for the model)
// counts for codex and anthropic only.
EffortChoices efforts(ModelKind kind, const std::vector<Effort>& listed);

// The given efforts in declaration order, each once, without a default entry.
EffortChoices ordered(const std::vector<Effort>& efforts);

// The effort a task gets when a model is assigned to it: none for an empty offer; the current
// effort when keeping is allowed and it is offered (none matches a default entry); the task's
// preferred effort when offered; none when a default entry is offered; else the first offer.
std::optional<Effort> effort(
    ModelTask task, std::optional<Effort> current, bool keepCurrent, const EffortChoices& offered);

struct QuickEffortUpgrade {
    std::optional<Effort> effort;
    bool settled;

    bool operator==(const QuickEffortUpgrade&) const = default;
};

// The one-time raise of the quick task's effort: low becomes high when high is offered. Settled
// in every case but low with an empty offer.
QuickEffortUpgrade upgradedQuickEffort(std::optional<Effort> stored, const EffortChoices& offered);

} // namespace quorvel::EffortRules
