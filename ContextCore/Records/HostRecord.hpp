#pragma once

#include <optional>
#include <string>

#include "Foundation/Bytes.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// One row of `hosts`: a host name seen in recordings, with its site icon once fetched, keyed by
// its row id where it is kept.
struct HostRecord {
    std::string name;
    std::optional<Bytes> icon; // the icon image as stored; nothing when none was found
    std::optional<Date> iconCheckedAt; // nothing when an icon was never looked for

    friend bool operator==(const HostRecord&, const HostRecord&) = default;
};

} // namespace quorvel
