#include <algorithm>
#include <set>

#include "ModelCore/ModelConnections.hpp"
#include "Platform/Settings/SettingsError.hpp"
#include "Platform/Settings/UserDefaults.hpp"

namespace quorvel {

std::optional<ModelConnection> ModelConnections::connectionFor(std::string_view rule) const
{
    const auto assignment = assignments_.find(rule);
    if (assignment == assignments_.end())
        return std::nullopt;
    return connection(assignment->second.connectionID);
}

std::optional<ModelConnection> ModelConnections::checkedConnection(std::string_view rule)
{
    if (auto found = connectionFor(rule))
        return found;
    if (assignments_.find(rule) != assignments_.end())
        setFailure(ModelFailure(ModelFailure::Code::connectionMissing), rule);
    return std::nullopt;
}

void ModelConnections::setFailure(const std::optional<ModelFailure>& failure, std::string_view rule)
{
    const auto held = failures_.find(rule);
    if (held == failures_.end() ? !failure : failure == held->second)
        return;
    const auto heldCode = held == failures_.end() ? std::nullopt : std::optional(held->second.code());
    auto failures = failures_;
    if (failure)
        failures.insert_or_assign(std::string(rule), *failure);
    else
        failures.erase(failures.find(rule));
    failures_ = std::move(failures);
    notify(Field::failures);
    // Every rejection is one kind of failure, whatever its reason.
    if (failure && heldCode != failure->code() && environment_.failureTracked) {
        const auto assigned = connectionFor(rule);
        environment_.failureTracked(rule, assigned ? std::optional(assigned->kind) : std::nullopt, *failure);
    }
    publishFailures();
}

void ModelConnections::publishFailures()
{
    if (!environment_.defaults || !environment_.isHelper)
        return;
    const auto language = environment_.language ? environment_.language() : AppLanguage::Resolved::english;
    SettingsValue::Dictionary messages;
    for (const auto& [rule, failure] : failures_)
        messages.emplace(rule, failure.message().resolved(language));
    try {
        environment_.defaults->set(helperFailuresKey, SettingsValue(std::move(messages)));
    } catch (const SettingsError&) {
        // the app keeps the texts it has; the relay still tells it to look
    }
    relay(RelayCommand::modelFailuresChanged);
}

void ModelConnections::reloadConnections()
{
    if (!environment_.defaults)
        return;
    for (const auto& held : std::vector(connections_))
        resetState(held.id);
    assignField(connections_, storedConnections(*environment_.defaults), Field::connections);
    postDidChange();
}

void ModelConnections::reloadAssignments()
{
    if (!environment_.defaults)
        return;
    auto assignments = storedAssignments(*environment_.defaults);
    std::set<std::string, std::less<>> rules;
    for (const auto& [rule, assignment] : assignments)
        rules.insert(rule);
    for (const auto& [rule, assignment] : assignments_)
        rules.insert(rule);
    auto failures = failures_;
    for (const auto& rule : rules) {
        const auto fresh = assignments.find(rule);
        const auto held = assignments_.find(rule);
        const bool changed = (fresh == assignments.end()) != (held == assignments_.end())
            || (fresh != assignments.end() && !(fresh->second == held->second));
        if (changed)
            failures.erase(rule);
    }
    failures_ = std::move(failures);
    notify(Field::failures);
    assignField(assignments_, std::move(assignments), Field::assignments);
    publishFailures();
    postDidChange();
}

void ModelConnections::reload()
{
    if (!environment_.defaults)
        return;
    if (storedConnections(*environment_.defaults) != connections_)
        reloadConnections();
    if (storedAssignments(*environment_.defaults) != assignments_)
        reloadAssignments();
}

std::vector<std::string> ModelConnections::problemLines(
    const std::vector<ContextRule>& rules, AppLanguage::Resolved language) const
{
    std::vector<std::string> lines;
    std::set<Uuid> used;
    bool missing = false;
    for (const auto& rule : rules) {
        if (!rule.isOn || !rule.canRun())
            continue;
        if (const auto assigned = connectionFor(rule.id))
            used.insert(assigned->id);
        else
            missing = true;
    }
    if (missing)
        lines.push_back(LocalizedText::key("modelAssignmentNeeded").resolved(language));
    for (const auto& held : connections_) {
        const auto status = statuses_.find(held.id);
        if (!used.contains(held.id) || status == statuses_.end() || status->second == ConnectionStatus::connected)
            continue;
        const std::string name = isCompatible(held.kind) ? held.name : title(held.kind).resolved(language);
        lines.push_back(name + ": " + title(status->second).resolved(language));
    }
    return lines;
}

} // namespace quorvel
