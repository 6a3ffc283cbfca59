#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "ModelCore/LocalizedText.hpp"
#include "ModelCore/ModelTask.hpp"

namespace quorvel {

// The rule under which a model call is counted: one of the built-in tasks, or `custom` for
// every rule the user made (all custom rules count as one).
class UsageRule {
public:
    static UsageRule builtIn(ModelTask task) { return UsageRule(task); }
    static UsageRule custom() { return UsageRule(std::nullopt); }
    // A task's raw value is that built-in task; any other text is custom.
    static UsageRule fromTask(std::string_view taskText) { return UsageRule(fromRawValue<ModelTask>(taskText)); }

    // The six built-in rules in task order, then custom.
    static std::vector<UsageRule> allCases();

    bool isCustom() const { return !task_; }
    // The task of a built-in rule; none for custom.
    std::optional<ModelTask> task() const { return task_; }
    LocalizedText title() const;

    bool operator==(const UsageRule&) const = default;

private:
    explicit UsageRule(std::optional<ModelTask> task)
        : task_(task)
    {
    }

    std::optional<ModelTask> task_;
};

} // namespace quorvel

template <> struct std::hash<quorvel::UsageRule> {
    std::size_t operator()(const quorvel::UsageRule& rule) const noexcept
    {
        return rule.task() ? static_cast<std::size_t>(*rule.task()) : quorvel::allCases<quorvel::ModelTask>().size();
    }
};
