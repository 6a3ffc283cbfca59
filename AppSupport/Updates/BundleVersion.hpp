#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorvel {

// A "CFBundleVersion" text read as dotted decimal numbers ("312", "1.10.2"), compared number by
// number; missing trailing numbers count as 0, so "1.0" equals "1" and "1.10" is newer than "1.9".
class BundleVersion {
public:
    // None unless the text is one or more numbers of at most nine digits joined by single dots.
    static std::optional<BundleVersion> parse(std::string_view text);

    std::strong_ordering operator<=>(const BundleVersion&) const = default;
    bool operator==(const BundleVersion&) const = default;

private:
    explicit BundleVersion(std::vector<std::uint32_t> numbers);

    std::vector<std::uint32_t> numbers_; // without trailing zeros
};

} // namespace quorvel
