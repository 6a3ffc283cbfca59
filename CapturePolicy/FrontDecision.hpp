#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorvel {

// Why nothing may be recorded now.
enum class SkipReason {
    blockedApp, // the front app is blocked
    blockedDomain, // a page of the front browser window is on a blocked domain
    unreadableURL, // the front app is a browser and its page addresses cannot be read or parsed
};

// Whether the front window may be recorded, and what the frame will show.
class FrontDecision {
public:
    struct Capture {
        std::optional<std::string> bundleID;
        std::vector<std::string> hosts; // sorted page hosts; empty for apps that are not browsers

        bool operator==(const Capture&) const = default;
    };

    static FrontDecision capture(std::optional<std::string> bundleID, std::vector<std::string> hosts = {});
    static FrontDecision skip(SkipReason reason);

    // The capture, or nothing for a skip.
    const Capture* captured() const { return std::get_if<Capture>(&value_); }
    std::optional<SkipReason> skipReason() const;

    // Both are captures of the same app and the same hosts: the frame taken under the first
    // decision may be saved under the second. A skip is never the same capture, not even as
    // another equal skip.
    bool isSameCapture(const FrontDecision& other) const;

    bool operator==(const FrontDecision&) const = default;

private:
    explicit FrontDecision(std::variant<Capture, SkipReason> value);

    std::variant<Capture, SkipReason> value_;
};

} // namespace quorvel
