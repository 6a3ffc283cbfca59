#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Json.hpp"

namespace quorvel {

// The result records of the MCP tools that return contexts and projects. Each writes itself as a
// JSON object with snake_case keys; optional members without a value are left out.

// One context, as every tool that returns a context gives it.
struct ContextItem {
    std::int64_t id = 0;
    std::string name;
    std::string about;
    std::string doing; // the latest step, or the description when there is none
    std::string status; // "open" or "closed"
    std::string productivity; // "productive" or "unproductive"
    std::optional<std::string> project; // the project's name
    std::vector<std::string> issueKeys;
    bool isCurrent = false;
    bool isPinned = false;
    std::string createdAt; // internet date-time texts
    std::string lastActivityAt;

    Json json() const;
    friend bool operator==(const ContextItem&, const ContextItem&) = default;
};

// list_contexts.
struct ContextList {
    std::vector<ContextItem> contexts;

    Json json() const;
};

// delete_context.
struct DeletedContext {
    std::int64_t id = 0;
    std::string name;
    bool deleted = true;

    Json json() const;
};

// list_projects, in the user's order.
struct ProjectList {
    struct Project {
        std::string name;
        std::string about;

        Json json() const;
    };
    std::vector<Project> projects;

    Json json() const;
};

} // namespace quorvel
