#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "AppSupport/AppIdentity.hpp"
#include "AppSupport/Updates/BundleVersion.hpp"
#include "Foundation/Url.hpp"
#include "Platform/Updates/ArchiveSignature.hpp"

namespace quorvel {

// What updating the app needs, from its Info.json and the place it is installed in: the feed's
// address ("SUFeedURL", https), the publisher's Ed25519 key ("SUPublicEDKey", base64 of the raw
// 32 bytes), the running build ("CFBundleVersion") and the installation folder. Without any of
// them, or when the user may not replace the installation (its folder or the folder holding it
// is not writable by the user: a system or package-manager install), updates are off and no
// request is ever made.
struct UpdateConfiguration {
    Url feedURL;
    ArchiveSignature::PublicKey publicKey {};
    std::string bundleIdentifier;
    std::string runningVersion;
    std::filesystem::path installation;
    std::string architecture;

    // Why updates are off.
    struct Off {
        std::string reason;
    };

    // The architecture this program was built for, as feeds name it ("x86_64", "aarch64").
    static std::string_view hostArchitecture();

    // Reads the app's configuration from `identity` (its Info.json and mainAppURL).
    static std::variant<UpdateConfiguration, Off> make(
        const AppIdentity& identity, std::string architecture = std::string(hostArchitecture()));
    // The same, logging one line with the reason when updates are off.
    static std::optional<UpdateConfiguration> load(const AppIdentity& identity);

    BundleVersion running() const { return *BundleVersion::parse(runningVersion); }
};

} // namespace quorvel
