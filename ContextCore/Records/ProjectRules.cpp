#include "ContextCore/Records/ProjectRules.hpp"

#include <set>

namespace quorvel::ProjectRules {

Assignment mergedAssignment(const Assignment& survivor, const std::vector<Assignment>& merged)
{
    if (survivor.projectID || survivor.isSetByUser)
        return survivor;
    for (const Assignment& assignment : merged) {
        if (assignment.projectID && assignment.isSetByUser)
            return { assignment.projectID, true };
    }
    for (const Assignment& assignment : merged) {
        if (assignment.projectID)
            return assignment;
    }
    return {};
}

std::vector<std::size_t> indicesSharingProject(
    std::optional<std::int64_t> reference, const std::vector<Assignment>& assignments)
{
    std::vector<std::size_t> indices;
    for (std::size_t index = 0; index < assignments.size(); ++index) {
        const auto& project = assignments[index].projectID;
        if (project) {
            if (!reference)
                reference = project;
            else if (*reference != *project)
                continue;
        }
        indices.push_back(index);
    }
    return indices;
}

std::vector<std::int64_t> ordered(const std::vector<std::int64_t>& requested, const std::vector<std::int64_t>& stored)
{
    const std::set<std::int64_t> storedIDs(stored.begin(), stored.end());
    std::set<std::int64_t> taken;
    std::vector<std::int64_t> result;
    for (const std::int64_t id : requested) {
        if (storedIDs.contains(id) && taken.insert(id).second)
            result.push_back(id);
    }
    for (const std::int64_t id : stored) {
        if (taken.insert(id).second)
            result.push_back(id);
    }
    return result;
}

int nextColorIndex(int count, const std::vector<int>& used)
{
    if (count <= 0)
        return 0;
    const std::set<int> usedIndices(used.begin(), used.end());
    for (int index = 0; index < count; ++index) {
        if (!usedIndices.contains(index))
            return index;
    }
    return static_cast<int>(used.size() % static_cast<std::size_t>(count));
}

std::size_t insertionIndex(double value, const std::vector<double>& boundaries)
{
    const auto found
        = std::find_if(boundaries.begin(), boundaries.end(), [&](double boundary) { return boundary > value; });
    return static_cast<std::size_t>(found - boundaries.begin());
}

} // namespace quorvel::ProjectRules
