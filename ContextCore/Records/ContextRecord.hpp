#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Records/ContextNameRules.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/ContextStatus.hpp"
#include "ContextCore/Database/SQLiteConnection.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One row of `contexts`: a named strand of work to which recorded activities are linked. The
// columns status_changed_at, merged_into, prompt_version, return_activity_id and stage are not
// part of it; the operations that need them read them on their own.
struct ContextRecord {
    std::int64_t id = 0;
    ContextProductivity productivity = ContextProductivity::productive;
    std::string name;
    std::string about;
    ContextStatus status = ContextStatus::open;
    std::vector<std::string> issueKeys;
    std::string latest; // the latest step of the work
    Date createdAt;
    Date lastActivityAt;
    std::optional<std::int64_t> projectID;
    bool isProjectSetByUser = false; // the project, or the choice of none, is the user's
    bool isNameSetByUser = false;
    bool isPinned = false;
    bool isClosedExplicitly = false;
    bool isDetected = true; // made by the models' detection, not by the user or an agent

    // The columns a context query selects for fromRow, in order, to be followed by
    // " FROM contexts" and the query's own conditions.
    static constexpr std::string_view columns
        = "id, productivity, name, about, status, issue_keys, latest, created_at, last_activity_at, project_id, "
          "project_set_by_user, name_set_by_user, pinned, closed_explicitly, detected";

    // Reads a row of `columns`. Never fails: a productivity other than exactly "unproductive"
    // reads as productive, a status other than exactly "closed" as open, NULL texts as "".
    static ContextRecord fromRow(const SQLiteConnection::Row& row);

    // The stored form of issue keys: joined by single spaces. Reading splits at spaces and
    // drops empty pieces.
    static std::string issueKeysText(const std::vector<std::string>& keys);
    static std::vector<std::string> issueKeysFromText(std::string_view text);

    bool isOpen() const { return status == ContextStatus::open; }
    // The latest step when there is one, else the description.
    const std::string& latestOrAbout() const { return latest.empty() ? about : latest; }
    // The name still comes from the models.
    bool hasDetectedName() const { return isDetected && !isNameSetByUser; }
    ContextNameRules::Name nameState() const { return { name, isNameSetByUser }; }

    friend bool operator==(const ContextRecord&, const ContextRecord&) = default;
};

} // namespace quorvel
