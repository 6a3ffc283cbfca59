#pragma once

#include <string>
#include <string_view>

#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

// The name of a project icon (a symbol of ProjectIcons::all) in the language, as the style picker
// gives it to assistive technology: "projectIconFolder" and so on. A symbol outside the list is
// named as the one it shows, the default symbol.
std::string iconTitle(std::string_view symbol, AppLanguage::Resolved language);

} // namespace quorvel
