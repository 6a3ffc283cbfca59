#pragma once

#include <string>

#include "ContextCore/Records/ProjectColor.hpp"
#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

// The colour's name as the style picker shows it: "projectColorRed" and so on, in the language.
std::string title(ProjectColor color, AppLanguage::Resolved language);

} // namespace quorvel
