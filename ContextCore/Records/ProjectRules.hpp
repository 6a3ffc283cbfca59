#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel {

// Small pure rules about projects: who set a context's project and which assignment survives a
// merge, the order of projects, the colour proposed for a new one, and drag-and-drop arithmetic.
namespace ProjectRules {

// A context's project (the columns project_id and project_set_by_user).
struct Assignment {
    std::optional<std::int64_t> projectID;
    bool isSetByUser = false;

    friend bool operator==(const Assignment&, const Assignment&) = default;
};

// The assignment of the context that survives a merge: its own when it has a project or the
// user set it; else the first merged one with a project set by the user; else the first merged
// one with a project; else none.
Assignment mergedAssignment(const Assignment& survivor, const std::vector<Assignment>& merged);

// The positions, ascending, of the assignments without a project and of those with the
// reference project (the given one, or else the first project met).
std::vector<std::size_t> indicesSharingProject(
    std::optional<std::int64_t> reference, const std::vector<Assignment>& assignments);

// The requested ids that are stored, in requested order and each once, then the other stored
// ids in stored order. Requested ids that are not stored are dropped.
std::vector<std::int64_t> ordered(const std::vector<std::int64_t>& requested, const std::vector<std::int64_t>& stored);

// The first index below count that `used` lacks; when all are used, the number of used entries
// modulo count; 0 for a count of 0 or less.
int nextColorIndex(int count, const std::vector<int>& used);

// The list with the element's first occurrence moved to `destination`, an index into the list
// before the move (the element goes before the element that was there), clamped to the list.
// Unchanged when the element is absent.
template <class T> std::vector<T> moved(std::vector<T> list, const T& element, std::ptrdiff_t destination)
{
    const auto found = std::find(list.begin(), list.end(), element);
    if (found == list.end())
        return list;
    const auto count = static_cast<std::ptrdiff_t>(list.size());
    const std::ptrdiff_t clamped = std::clamp<std::ptrdiff_t>(destination, 0, count);
    const std::ptrdiff_t from = found - list.begin();
    T value = std::move(*found);
    list.erase(found);
    const std::ptrdiff_t to = from < clamped ? clamped - 1 : clamped;
    list.insert(list.begin() + to, std::move(value));
    return list;
}

// The index of the first boundary greater than the value; the number of boundaries when none is.
std::size_t insertionIndex(double value, const std::vector<double>& boundaries);

} // namespace ProjectRules

} // namespace quorvel
