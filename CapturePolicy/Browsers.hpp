#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// The engine family of a web browser.
enum class BrowserFamily { safari, chromium, firefox };

// Tells browsers from other apps by app identifier: the well-known browsers by their exact
// identifiers, and web-app windows by the identifier of their browser followed by ".app."
// (".webapp." for Safari). On Linux a Chromium web-app window has the identifier "crx_" + the
// app's id (its WM_CLASS), which counts as a Chromium web app too. Case is ignored. Pure; any
// thread may call it.
namespace Browsers {

std::optional<BrowserFamily> family(std::optional<std::string_view> bundleID);
bool isBrowser(std::optional<std::string_view> bundleID);

} // namespace Browsers

} // namespace quorvel
