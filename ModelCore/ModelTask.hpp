#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "Foundation/RawValue.hpp"
#include "ModelCore/Effort.hpp"
#include "ModelCore/LocalizedText.hpp"

namespace quorvel {

// The six built-in jobs a model call serves. The raw values are also the ids of the built-in
// rules and the names under which task assignments are stored.
enum class ModelTask { quick, logActivity, link, split, consolidate, memory };

constexpr auto rawValueTable(ModelTask)
{
    return std::to_array<RawValueCase<ModelTask>>({
        { ModelTask::quick, "quick" },
        { ModelTask::logActivity, "logActivity" },
        { ModelTask::link, "link" },
        { ModelTask::split, "split" },
        { ModelTask::consolidate, "consolidate" },
        { ModelTask::memory, "memory" },
    });
}

LocalizedText title(ModelTask task);
// Whether screen images go with the task's requests.
bool sendsImages(ModelTask task);
// The effort picked for the task when the model offers it.
Effort preferredEffort(ModelTask task);
// How long one call of the task may take.
std::chrono::seconds timeLimit(ModelTask task);
// The waits before the second and third attempt of a call that failed retryably.
std::vector<std::chrono::seconds> retryDelays(ModelTask task);

// Without a "memory" entry, the "consolidate" entry (if any) is copied to "memory"; an existing
// "memory" entry is never touched.
// `Map` is a map from text names (std::map or alike) to any value.
template <class Map> Map fillMissingMemory(Map assignments)
{
    if (!assignments.contains("memory")) {
        if (const auto consolidate = assignments.find("consolidate"); consolidate != assignments.end())
            assignments.emplace("memory", consolidate->second);
    }
    return assignments;
}

} // namespace quorvel
