#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "ModelCore/LocalizedText.hpp"

namespace quorvel {

// How hard a model is asked to think. Wherever an effort is optional, none leaves it to the
// provider: nothing about effort is sent.
enum class Effort { minimal, low, medium, high, xhigh, max };

inline constexpr std::array allEfforts { Effort::minimal, Effort::low, Effort::medium, Effort::high, Effort::xhigh,
    Effort::max };

// The effort choices of a model in display order; none is the provider's default.
using EffortChoices = std::vector<std::optional<Effort>>;

std::string_view rawValue(Effort effort);
std::optional<Effort> effortFrom(std::string_view rawValue);

LocalizedText title(Effort effort);
// The title of the effort, or "effortDefault" for none.
LocalizedText titleOrDefault(std::optional<Effort> effort);

} // namespace quorvel
