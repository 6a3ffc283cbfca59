#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// Loose comparison of user-typed texts: without regard to case or diacritics and without a
// locale's rules, so "Cafe" matches "café" and "ÉCOLE" matches "ecole".

// The text decomposed, stripped of its nonspacing marks, case-folded and recomposed.
std::string caseAndDiacriticFolded(std::string_view text);

bool looselyEquals(std::string_view first, std::string_view second);
// Whether `part` occurs in `text`; an empty part occurs in every text.
bool looselyContains(std::string_view text, std::string_view part);

} // namespace quorvel
