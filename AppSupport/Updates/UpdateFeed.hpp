#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/Updates/BundleVersion.hpp"
#include "Foundation/Url.hpp"
#include "Platform/Updates/ArchiveSignature.hpp"

namespace quorvel {

// One build the publisher offers.
struct UpdateItem {
    std::string version; // its "CFBundleVersion"
    std::string shortVersion; // the version as people see it
    Url url; // the archive, https
    std::uint64_t length = 0; // the archive's size in bytes
    ArchiveSignature::Signature signature {}; // Ed25519 over the archive's bytes
    std::string architecture; // "x86_64", "aarch64"
    std::optional<std::string> releaseNotes; // plain text

    bool operator==(const UpdateItem&) const = default;
};

// The publisher's update feed, a JSON text:
//
//     {"items": [{"version": "312", "shortVersion": "1.4.0", "url": "https://…/Quorvel-312.tar.xz",
//                 "length": 48213120, "edSignature": "<base64 of 64 bytes>", "arch": "x86_64",
//                 "releaseNotes": "…"}]}
//
// and the choice of the build to offer from it.
class UpdateFeed {
public:
    // The largest feed read.
    static constexpr std::size_t maximumSize = std::size_t(1) << 20;

    UpdateFeed() = delete;

    // The items of a feed text. Throws UpdateError (invalidFeed) when the text is larger than
    // maximumSize, does not parse, or any item lacks a field or holds a malformed one: a version
    // that is not dotted numbers, an address that is not https, a length of 0 or above the
    // largest archive fetched, a signature that is not base64 of 64 bytes.
    static std::vector<UpdateItem> parse(std::string_view text);

    // The newest item for `architecture` that is newer than `running`; the first of equals.
    static std::optional<UpdateItem> offer(
        const std::vector<UpdateItem>& items, const BundleVersion& running, std::string_view architecture);
};

} // namespace quorvel
