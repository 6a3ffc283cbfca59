#pragma once

namespace quorvel {

class SettingsPages;

// Registers the main app's settings pages built so far, over the app's standard settings, relay
// and usage reporter.
void registerAppSettingsPages(SettingsPages& pages);

} // namespace quorvel
