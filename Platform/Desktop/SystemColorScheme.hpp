#pragma once

namespace quorvel {

// What the desktop asks of applications through the settings portal's "color-scheme".
enum class SystemColorScheme { noPreference, preferDark, preferLight };

} // namespace quorvel
