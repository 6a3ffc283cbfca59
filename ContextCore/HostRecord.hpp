#pragma once

#include <optional>
#include <string>

#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One row of the hosts table: a web site's host name with its icon once fetched.
struct HostRecord {
    std::string name;
    std::optional<Bytes> icon;
    std::optional<Date> iconCheckedAt; // when fetching the icon was last tried

    friend bool operator==(const HostRecord&, const HostRecord&) = default;
};

} // namespace quorvel
