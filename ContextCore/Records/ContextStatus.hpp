#pragma once

#include <array>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// Whether a context is still open; stored as its raw value.
enum class ContextStatus { open, closed };

constexpr auto rawValueTable(ContextStatus)
{
    return std::to_array<RawValueCase<ContextStatus>>(
        { { ContextStatus::open, "open" }, { ContextStatus::closed, "closed" } });
}

// The label of an open context.
std::string contextStatusOpenTitle(AppLanguage::Resolved language);

} // namespace quorvel
