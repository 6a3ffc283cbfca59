#pragma once

#include <optional>
#include <variant>

#include "Foundation/Bytes.hpp"
#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/TokenUsage.hpp"

namespace quorvel {

// The outcome of one model call: the tokens the provider reported, and either the answer text
// as UTF-8 bytes or the failure found in the accepted answer.
struct ModelReply {
    std::optional<TokenUsage> usage;
    std::variant<Bytes, ModelFailure> output;
};

} // namespace quorvel
