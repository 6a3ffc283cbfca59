#pragma once

#include <cstdint>
#include <optional>

namespace quorvel {

// The user's project choice for a context made by hand.
class ManualContextProject {
public:
    enum class Kind {
        project, // this project, chosen by the user
        automatic, // no project yet; the models may assign one later
        none, // the user chose no project
    };

    // The values written to `contexts.project_id` and `contexts.project_set_by_user`.
    struct Columns {
        std::optional<std::int64_t> projectID;
        bool isSetByUser = false;

        friend bool operator==(const Columns&, const Columns&) = default;
    };

    static ManualContextProject project(std::int64_t projectID) { return { Kind::project, projectID }; }
    static ManualContextProject automatic() { return { Kind::automatic, 0 }; }
    static ManualContextProject none() { return { Kind::none, 0 }; }

    Kind kind() const { return kind_; }
    // The project of the `project` case; nothing for the others.
    std::optional<std::int64_t> projectID() const;
    Columns projectColumns() const;

    friend bool operator==(const ManualContextProject&, const ManualContextProject&) = default;
    friend auto operator<=>(const ManualContextProject&, const ManualContextProject&) = default;

private:
    ManualContextProject(Kind kind, std::int64_t projectID)
        : kind_(kind)
        , projectID_(projectID)
    {
    }

    Kind kind_;
    std::int64_t projectID_; // 0 unless the case is project
};

} // namespace quorvel
