#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Records/ProjectColor.hpp"
#include "ContextCore/Records/ProjectIcons.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"

namespace quorvel {

// One row of `projects`. It keeps the stored texts as they are; only the derived colour and
// symbol fall back.
struct ProjectRecord {
    std::int64_t id = 0;
    std::string name;
    std::string about;
    std::string color; // the raw value of a ProjectColor, as stored
    std::string icon; // a symbol name, as stored
    bool marksProductive = true; // the project's contexts count as productive

    // The columns a project query selects for fromRow, in order.
    static constexpr std::string_view columns = "id, name, about, color, icon, marks_productive";
    static ProjectRecord fromRow(const SQLiteConnection::Row& row);

    ProjectColor projectColor() const { return projectColorNamed(color); }
    std::string_view iconSymbol() const { return ProjectIcons::symbol(icon); }

    friend bool operator==(const ProjectRecord&, const ProjectRecord&) = default;
};

// What the project sheet hands over for saving.
struct ProjectDraft {
    std::string name;
    std::string about;
    ProjectColor color = ProjectColor::blue;
    std::string icon;
    bool marksProductive = true;

    friend bool operator==(const ProjectDraft&, const ProjectDraft&) = default;
};

// The outcome of saving a project.
class ProjectSaveResult {
public:
    enum class Kind {
        saved, // with the project's id
        duplicateName, // another project already has the name
        failed, // any other failure, or no store
    };

    static ProjectSaveResult saved(std::int64_t projectID) { return { Kind::saved, projectID }; }
    static ProjectSaveResult duplicateName() { return { Kind::duplicateName, std::nullopt }; }
    static ProjectSaveResult failed() { return { Kind::failed, std::nullopt }; }

    Kind kind() const { return kind_; }
    // The saved project's id; nothing unless saved.
    std::optional<std::int64_t> projectID() const { return projectID_; }

    friend bool operator==(const ProjectSaveResult&, const ProjectSaveResult&) = default;

private:
    ProjectSaveResult(Kind kind, std::optional<std::int64_t> projectID)
        : kind_(kind)
        , projectID_(projectID)
    {
    }

    Kind kind_;
    std::optional<std::int64_t> projectID_;
};

// A project with examples of its work, for the models' project assignment.
struct ProjectExample {
    ProjectRecord project;
    std::vector<ContextRecord> contexts;
    std::vector<std::string> clues;

    friend bool operator==(const ProjectExample&, const ProjectExample&) = default;
};

// A user's change of a context's project, for the models. A project that is gone, or none, is
// nothing.
struct ProjectCorrection {
    std::string contextName;
    std::optional<std::string> from;
    std::optional<std::string> to;

    // "context: old → new", "none" standing for a missing project.
    std::string promptLine() const;

    friend bool operator==(const ProjectCorrection&, const ProjectCorrection&) = default;
};

} // namespace quorvel
