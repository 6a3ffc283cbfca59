#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// A version-4 UUID; its text is upper-case with hyphens ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
class Uuid {
public:
    using Storage = std::array<std::uint8_t, 16>;

    static Uuid random();
    // Accepts upper- or lower-case hexadecimal in the 8-4-4-4-12 form.
    static std::optional<Uuid> parse(std::string_view text);

    explicit Uuid(const Storage& bytes) : bytes_(bytes) {}

    std::string text() const;
    const Storage& bytes() const { return bytes_; }

    auto operator<=>(const Uuid&) const = default;

private:
    Storage bytes_;
};

} // namespace quorvel
