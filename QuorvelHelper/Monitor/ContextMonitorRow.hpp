#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/ProjectRecord.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One line of the context monitor's table: a context with its project, what the user is doing in
// it and the seconds spent on it. Rows are made afresh at every drawing and identified by the
// context's id.
struct ContextMonitorRow {
    // Sorts after every project name: the highest code point.
    static constexpr std::string_view noProjectSortKey = "\xF4\x8F\xBF\xBF";

    ContextRecord context;
    std::optional<ProjectRecord> project; // none without a project id or for one not listed
    std::string doing; // the latest step, else the about text
    std::string projectSortKey;
    std::optional<double> spentSeconds;

    static ContextMonitorRow make(ContextRecord context, std::span<const ProjectRecord> projects,
        const std::map<std::int64_t, double>& spentSeconds);

    std::int64_t id() const { return context.id; }
    Date lastActivityAt() const { return context.lastActivityAt; }
    // The spent seconds, or -1 without a value, so that such rows sort below a row of 0.
    double spentSortValue() const { return spentSeconds.value_or(-1); }
};

// One comparator of the table's sort order.
struct ContextMonitorSort {
    enum class Key { name, doing, project, spentTime, lastActivity };

    Key key = Key::lastActivity;
    bool ascending = false;

    // The order a column takes on its first click: spent time most first, the others ascending.
    static ContextMonitorSort firstClick(Key key) { return { key, key != Key::spentTime }; }
    // The monitor's order before the user picks one: the most recent activity first.
    static std::vector<ContextMonitorSort> initialOrder() { return { { Key::lastActivity, false } }; }

    friend bool operator==(const ContextMonitorSort&, const ContextMonitorSort&) = default;
};

// The rows in the given order, then the most recent activity first, then the higher id first;
// texts compare by code point, not by the user's locale.
void sortContextMonitorRows(std::vector<ContextMonitorRow>& rows, std::span<const ContextMonitorSort> order);

} // namespace quorvel
