#pragma once

#include <optional>
#include <string>

#include "Foundation/Date.hpp"
#include "ModelCore/ModelKind.hpp"
#include "ModelCore/TokenUsage.hpp"
#include "ModelCore/UsageRule.hpp"

namespace quorvel {

// The account of one finished model call, as a row of the store's model_calls table.
struct ModelCallRecord {
    Date calledAt;
    UsageRule rule; // column `task`: a task's raw value, any other text custom
    ModelKind kind;
    std::string connectionName; // the connection's name at the time of the call
    std::string model; // the model identifier sent
    TokenUsage usage;
    std::optional<double> cost; // US dollars, priced when recorded; none when unknown
    bool succeeded;

    bool operator==(const ModelCallRecord&) const = default;
};

} // namespace quorvel
