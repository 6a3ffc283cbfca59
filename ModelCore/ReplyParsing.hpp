#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Bytes.hpp"
#include "ModelCore/ModelKind.hpp"
#include "ModelCore/TokenUsage.hpp"

// From an accepted answer body back to what the system wants: the answer text and the tokens used.
namespace quorvel::ReplyParsing {

// The model's answer text in the kind's dialect. Throws ModelFailure: malformedResponse when the
// body does not decode or the model refused, was cut off or left no answer; for chat
// completions, the failure of an error object inside the answer.
std::string text(ByteView body, ModelKind kind);

// The text trimmed, without a surrounding Markdown code fence and the fence's first line.
std::string stripCodeFence(std::string_view text);

// The token counts of the answer's usage block; none for codex, a body without a usage block,
// or a block that does not decode. Never throws.
std::optional<TokenUsage> usage(ByteView body, ModelKind kind);

} // namespace quorvel::ReplyParsing
