#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Rules/PromptKeys.hpp"

namespace quorvel::test {

// The contexts and prompt keys the analysis requests are built from.

inline ContextRecord context(std::int64_t id, std::vector<std::string> issueKeys = {})
{
    return { .id = id, .name = "Context " + std::to_string(id), .issueKeys = std::move(issueKeys) };
}

inline PromptKeys projectKeys(std::vector<std::int64_t> ids = { 70, 71 })
{
    return PromptKeys("p", ids);
}

} // namespace quorvel::test
