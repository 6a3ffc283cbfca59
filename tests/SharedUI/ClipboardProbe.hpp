#pragma once

#include <string>

namespace quorvel::test {

// What another X client reads from the clipboard in that target ("text/plain", "TARGETS", ...):
// runs xclip and serves the clipboard from this process's event loop meanwhile.
std::string clipboardOfOtherClient(const std::string& target);

} // namespace quorvel::test
