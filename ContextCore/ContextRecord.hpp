#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/ContextProductivity.hpp"
#include "ContextCore/ContextStatus.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One row of the contexts table.
struct ContextRecord {
    std::int64_t id = 0;
    ContextProductivity productivity = ContextProductivity::productive;
    std::string name;
    std::string about;
    ContextStatus status = ContextStatus::open;
    std::vector<std::string> issueKeys; // issue-tracker keys found in the name and description
    std::string latest; // the latest step of the work
    Date createdAt;
    Date lastActivityAt;
    std::optional<std::int64_t> projectID;
    bool isProjectSetByUser = false;
    bool isNameSetByUser = false;
    bool isPinned = false;
    bool isClosedExplicitly = false;
    bool isDetected = true; // created by the models' detection

    bool isOpen() const { return status == ContextStatus::open; }
    // The latest step when there is one, else the description.
    std::string latestOrAbout() const { return latest.empty() ? about : latest; }
    // The name still comes from the models.
    bool hasDetectedName() const { return isDetected && !isNameSetByUser; }

    friend bool operator==(const ContextRecord&, const ContextRecord&) = default;
};

} // namespace quorvel
