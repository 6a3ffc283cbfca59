#pragma once

#include <array>

#include "Foundation/RawValue.hpp"

namespace quorvel {

// The kind of a context a screen rule creates: a broad one that collects screens without a
// context of their own, or one about the screen's subject. Stored and written as its raw value.
enum class ContextStage { broad, subject };

constexpr auto rawValueTable(ContextStage)
{
    return std::to_array<RawValueCase<ContextStage>>({
        { ContextStage::broad, "broad" },
        { ContextStage::subject, "subject" },
    });
}

} // namespace quorvel
