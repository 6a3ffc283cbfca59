#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Json.hpp"

namespace quorvel {

// A bundle folder: `Info.json` with at least "CFBundleIdentifier", programs in `bin/`,
// resources in `share/`. The helper's bundle sits inside the app's at "helper/Quorvel Helper".
class Bundle {
public:
    // The bundle of the running program: two folders up from /proc/self/exe, when that folder
    // holds an Info.json with an identifier.
    static std::optional<Bundle> main();
    // The bundle of a program at `executable` (which must lie in the bundle's bin/).
    static std::optional<Bundle> containing(const std::filesystem::path& executable);
    // The bundle whose root is `root`; nothing when its Info.json is missing, unreadable or has no identifier.
    static std::optional<Bundle> at(const std::filesystem::path& root);

    const std::filesystem::path& root() const { return root_; }
    const std::string& identifier() const { return identifier_; }
    // A text value of Info.json; nothing when absent or not text.
    std::optional<std::string> string(std::string_view key) const;
    const Json& info() const { return info_; }

    std::filesystem::path executableFolder() const { return root_ / "bin"; }
    // The app's share/ folder; the helper's bundle uses the app bundle's resources.
    std::filesystem::path resourceFolder() const;
    std::filesystem::path resource(const std::filesystem::path& relative) const { return resourceFolder() / relative; }

private:
    Bundle(std::filesystem::path root, std::string identifier, Json info);

    std::filesystem::path root_;
    std::string identifier_;
    Json info_;
};

} // namespace quorvel
