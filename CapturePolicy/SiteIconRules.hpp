#pragma once

#include "CapturePolicy/CaptureBlocklist.hpp"

#include <string_view>

namespace quorvel {

class Url;

// Which hosts and icon addresses the site-icon fetcher may contact: web sites only, never under
// a blocked domain. Pure; any thread may call them.
namespace SiteIconRules {

bool mayFetchIcon(std::string_view host, const CaptureBlocklist& blocklist);
// An https address whose host normalises, is a web site and is not blocked.
bool mayFetchIcon(const Url& url, const CaptureBlocklist& blocklist);

} // namespace SiteIconRules

} // namespace quorvel
