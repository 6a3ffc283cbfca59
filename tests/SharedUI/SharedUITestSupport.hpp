#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Foundation/NotificationCenter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Theme/TextStyle.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel::test {

// The app's settings and the shared suite in a temporary folder, announcing changes on a
// notification center of their own.
struct SettingsFixture {
    TemporaryDirectory root;
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<SettingsFolder> folder = SettingsFolder::open(root / "settings", center);
    std::shared_ptr<UserDefaults> app = std::make_shared<UserDefaults>(folder, "co.brenlow.quorvel");
    std::shared_ptr<UserDefaults> shared = std::make_shared<UserDefaults>(folder, "co.brenlow.quorvel.helper");
};

// Runs what is queued on the main executor (the default context in tests).
void runMainExecutor();
// Runs the main executor until `done` holds; false when it still does not after five seconds.
bool runMainExecutorUntil(const std::function<bool()>& done);

// A measure with fixed advances: 8 points a character in the title style, 7 in the others.
double fixedWidth(std::string_view text, TextStyle style);

} // namespace quorvel::test
