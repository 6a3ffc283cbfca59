#pragma once

#include <string>
#include <vector>

namespace quorvel {

// The user's preferred languages, most preferred first, as locale identifiers ("ko_KR.UTF-8",
// "en"): the list in $LANGUAGE, then $LC_ALL, $LC_MESSAGES and $LANG. Empty values and the
// "C" and "POSIX" locales are left out.
std::vector<std::string> preferredLanguages();

// The locale the user's numbers are written in ("de_DE" for "de_DE.UTF-8"): $LC_ALL, then
// $LC_NUMERIC, then $LANG; "en_US_POSIX" when none names a locale.
std::string numberLocale();

} // namespace quorvel
