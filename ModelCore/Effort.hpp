#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "Foundation/RawValue.hpp"
#include "ModelCore/LocalizedText.hpp"

namespace quorvel {

// How hard a model is asked to think. Wherever an effort is optional, none leaves it to the
// provider: nothing about effort is sent.
enum class Effort { minimal, low, medium, high, xhigh, max };

// The effort choices of a model in display order; none is the provider's default.
using EffortChoices = std::vector<std::optional<Effort>>;

constexpr auto rawValueTable(Effort)
{
    return std::to_array<RawValueCase<Effort>>({
        { Effort::minimal, "minimal" },
        { Effort::low, "low" },
        { Effort::medium, "medium" },
        { Effort::high, "high" },
        { Effort::xhigh, "xhigh" },
        { Effort::max, "max" },
    });
}

LocalizedText title(Effort effort);
// The title of the effort, or "effortDefault" for none.
LocalizedText titleOrDefault(std::optional<Effort> effort);

} // namespace quorvel
