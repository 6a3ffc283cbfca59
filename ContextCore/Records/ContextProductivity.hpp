#pragma once

#include <array>
#include <string>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/RawValue.hpp"

namespace quorvel {

// Whether the work of a context counts as productive; stored as its raw value.
enum class ContextProductivity { productive, unproductive };

constexpr auto rawValueTable(ContextProductivity)
{
    return std::to_array<RawValueCase<ContextProductivity>>({
        { ContextProductivity::productive, "productive" },
        { ContextProductivity::unproductive, "unproductive" },
    });
}

std::string title(ContextProductivity productivity, AppLanguage::Resolved language);

} // namespace quorvel
