#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorvel {

// The main window's selection: a whole context or one activity, by id. It holds only the id and
// does not follow merges (DayContextModel::resolvedContextID does).
struct ContextSelection {
    enum class Kind { context, activity };

    Kind kind = Kind::context;
    std::int64_t id = 0;

    static ContextSelection context(std::int64_t contextID) { return { Kind::context, contextID }; }
    static ContextSelection activity(std::int64_t activityID) { return { Kind::activity, activityID }; }

    friend bool operator==(const ContextSelection&, const ContextSelection&) = default;
};

} // namespace quorvel

template <> struct std::hash<quorvel::ContextSelection> {
    std::size_t operator()(const quorvel::ContextSelection& selection) const noexcept
    {
        const std::size_t id = std::hash<std::int64_t> {}(selection.id);
        return selection.kind == quorvel::ContextSelection::Kind::context ? id : ~id;
    }
};
