#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::HostName {

// The name the resolver is asked for when a connection goes to `host`, derived as libcurl
// derives it: a host of ASCII characters only stands as it is, any other is mapped
// through UTS #46 by libidn2 (NFC, non-transitional processing, transitional as the fallback) to
// its lower-case ASCII lookup form. Fullwidth, superscript and other compatibility forms fold to what they
// stand for ("１２７.０.０.１" and "¹²⁷.0.0.1" give "127.0.0.1", "ｌｏｃａｌｈｏｓｔ" gives
// "localhost"); labels in other scripts become Punycode ("münchen.de" gives "xn--mnchen-3ya.de").
// None when the host does not map: such a host is invalid and reaches nothing.
//
// Every test of whether a host is local, a loopback address or a web site runs on this form,
// so a host passes for what it is when it is reached, not for how it is written.
std::optional<std::string> lookupName(std::string_view host);

} // namespace quorvel::HostName
