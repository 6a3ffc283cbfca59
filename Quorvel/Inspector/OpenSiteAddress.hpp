#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The https address that opens a recorded site in the browser, or nothing when the recorded name
// is not a plain host name: labels of letters, digits and hyphens (characters beyond ASCII for an
// internationalized name), nothing else. Recorded hosts come from pages anyone controls, so a
// name with user info, a port, a path, a query or a fragment never becomes an address.
std::optional<std::string> openSiteAddress(std::string_view name);

} // namespace quorvel
