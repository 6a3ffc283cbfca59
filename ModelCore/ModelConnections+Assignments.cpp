#include "ModelCore/ModelConnections.hpp"

#include <algorithm>

#include "ModelCore/EffortRules.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

ModelTask ModelConnections::modelTask(std::string_view name) const
{
    if (environment_.modelTask)
        return environment_.modelTask(name);
    return fromRawValue<ModelTask>(name).value_or(ModelTask::link);
}

void ModelConnections::assign(const ModelInfo& model, const Uuid& connectionID, const std::string& name)
{
    const auto current = assignments_.find(name);
    const bool hadAssignment = current != assignments_.end();
    const auto effort = EffortRules::effort(
        modelTask(name), hadAssignment ? current->second.effort : std::nullopt, hadAssignment, model.efforts);
    auto assignments = assignments_;
    assignments.insert_or_assign(name, ModelAssignment { connectionID, model, effort });
    assignField(assignments_, std::move(assignments), Field::assignments);
    clearFailures(name);
    saveAssignments();
}

void ModelConnections::assignToAllTasks(const ModelInfo& model, const Uuid& connectionID)
{
    auto assignments = assignments_;
    for (const ModelTask task : allCases<ModelTask>()) {
        const auto effort = EffortRules::effort(task, std::nullopt, false, model.efforts);
        assignments.insert_or_assign(std::string(rawValue(task)), ModelAssignment { connectionID, model, effort });
    }
    assignField(assignments_, std::move(assignments), Field::assignments);
    for (const ModelTask task : allCases<ModelTask>())
        clearFailures(rawValue(task));
    saveAssignments();
}

void ModelConnections::setEffort(std::optional<Effort> effort, std::string_view name)
{
    const auto found = assignments_.find(name);
    if (found == assignments_.end() || found->second.effort == effort)
        return;
    auto assignments = assignments_;
    assignments.find(name)->second.effort = effort;
    assignField(assignments_, std::move(assignments), Field::assignments);
    clearFailures(name);
    saveAssignments();
}

void ModelConnections::removeAssignment(std::string_view name)
{
    const bool assigned = assignments_.find(name) != assignments_.end();
    if (!assigned && failures_.find(name) == failures_.end())
        return;
    auto assignments = assignments_;
    if (const auto found = assignments.find(name); found != assignments.end())
        assignments.erase(found);
    assignField(assignments_, std::move(assignments), Field::assignments);
    clearFailures(name);
    saveAssignments();
}

void ModelConnections::clearFailures(std::string_view name)
{
    auto failures = failures_;
    if (const auto found = failures.find(name); found != failures.end())
        failures.erase(found);
    assignField(failures_, std::move(failures), Field::failures);
    auto messages = helperFailureMessages_;
    if (const auto found = messages.find(name); found != messages.end())
        messages.erase(found);
    assignField(helperFailureMessages_, std::move(messages), Field::helperFailureMessages);
}

EffortChoices ModelConnections::efforts(std::string_view name) const
{
    const auto found = assignments_.find(name);
    if (found == assignments_.end())
        return { std::nullopt };
    const auto& assignment = found->second;
    if (const auto listed = models_.find(assignment.connectionID); listed != models_.end()) {
        const auto model = std::ranges::find(listed->second, assignment.model.id, &ModelInfo::id);
        if (model != listed->second.end())
            return model->efforts;
    }
    return assignment.model.efforts;
}

std::optional<LocalizedText> ModelConnections::problem(std::string_view name) const
{
    const auto assignment = assignments_.find(name);
    if (assignment != assignments_.end() && !connection(assignment->second.connectionID))
        return ModelFailure(ModelFailure::Code::connectionMissing).message();
    if (assignment == assignments_.end())
        return LocalizedText::key("ruleModelMissing");
    if (const auto failure = failures_.find(name); failure != failures_.end())
        return failure->second.message();
    if (const auto message = helperFailureMessages_.find(name); message != helperFailureMessages_.end())
        return LocalizedText::verbatim(message->second);
    return std::nullopt;
}

bool ModelConnections::refreshAssignments(const Uuid& connectionID, const std::vector<ModelInfo>& listed)
{
    auto assignments = assignments_;
    bool changed = false;
    for (auto& [name, assignment] : assignments) {
        if (assignment.connectionID != connectionID)
            continue;
        const auto model = std::ranges::find(listed, assignment.model.id, &ModelInfo::id);
        if (model == listed.end() || *model == assignment.model)
            continue;
        assignment.model = *model;
        if (std::ranges::find(model->efforts, assignment.effort) == model->efforts.end())
            assignment.effort = EffortRules::effort(modelTask(name), assignment.effort, true, model->efforts);
        changed = true;
    }
    if (changed)
        assignField(assignments_, std::move(assignments), Field::assignments);
    return changed;
}

void ModelConnections::raiseQuickEffortOnce()
{
    if (!environment_.defaults || environment_.defaults->boolean(quickEffortRaisedKey))
        return;
    if (const auto quick = assignments_.find(rawValue(ModelTask::quick)); quick != assignments_.end()) {
        const auto upgrade = EffortRules::upgradedQuickEffort(quick->second.effort, quick->second.model.efforts);
        if (upgrade.effort != quick->second.effort) {
            auto assignments = assignments_;
            assignments.find(rawValue(ModelTask::quick))->second.effort = upgrade.effort;
            assignField(assignments_, std::move(assignments), Field::assignments);
            writeAssignments();
            relay(RelayCommand::assignmentsChanged);
        }
        if (!upgrade.settled)
            return; // tried again at the next launch
    }
    try {
        environment_.defaults->set(quickEffortRaisedKey, true);
    } catch (const SettingsError&) {
        // tried again at the next launch
    }
}

} // namespace quorvel
