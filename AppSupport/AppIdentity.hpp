#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Json.hpp"
#include "Foundation/Url.hpp"

namespace quorvel {

class Bundle;

// Who a program of the installation is, learnt from its own bundle alone, and where its siblings
// and the shared data live. The app, the helper and the MCP server (whose program sits in the
// app's bin/, so its bundle is the app's) each make one; the helper derives the app's place from
// its own.
//
//     Quorvel/                          mainAppURL (Info.json: "co.brenlow.quorvel")
//       bin/quorvel, bin/quorvel-mcp
//       helper/Quorvel Helper/          helperAppURL (Info.json: "co.brenlow.quorvel.helper")
//         bin/quorvel-helper
struct AppIdentity {
    static constexpr std::string_view defaultIdentifier = "co.brenlow.quorvel";
    static constexpr std::string_view defaultBundleName = "Quorvel";
    static constexpr std::string_view helperSuffix = ".helper";
    // The programs of an installation, by file name in their bundles' bin/.
    static constexpr std::string_view appProgram = "quorvel";
    static constexpr std::string_view serverProgram = "quorvel-mcp";
    static constexpr std::string_view helperProgram = "quorvel-helper";
    static constexpr std::string_view helperFolder = "helper";
    static constexpr std::string_view storeFileName = "quorvel.sqlite";
    // The app's icon, by its file name in the bundle's icon theme (iconTheme()).
    static constexpr std::string_view iconName = "quorvel";

    // The bundle's "CFBundleIdentifier"; defaultIdentifier for a program outside any bundle.
    std::string bundleIdentifier;
    // The identifier ends with ".helper".
    bool isHelper = false;
    // The identifier without a trailing ".helper".
    std::string baseIdentifier;
    std::string helperIdentifier;
    // The bundle's "CFBundleName" when it is text; defaultBundleName otherwise.
    std::string bundleName;
    // The app's name as folders use it: the bundle name, in the helper without its last seven
    // characters (" Helper"); empty when the helper's name is shorter.
    std::string appName;
    std::string helperAppName;
    std::filesystem::path mainAppURL;
    std::filesystem::path helperAppURL;
    // The data folder + the app name: the one folder the three programs share.
    std::filesystem::path supportDirectory;
    // The bundle's Info.json (an empty object outside a bundle).
    Json info = Json::object();

    // `bundle` is the bundle the program runs in; a program outside any bundle acts as the app
    // with its bundle at `fallbackLocation`. `dataHome` is the user's data folder.
    static AppIdentity make(const std::optional<Bundle>& bundle, const std::filesystem::path& fallbackLocation,
        const std::filesystem::path& dataHome);

    std::filesystem::path storeFile() const { return supportDirectory / storeFileName; }
    // The app's, the MCP server's and the helper's program files.
    std::array<std::filesystem::path, 3> programs() const;
    // The bundle's hicolor icon theme, which holds the app's icon at its sizes
    // ("48x48/apps/quorvel.png", "scalable/apps/quorvel.svg").
    std::filesystem::path iconTheme() const;
    // A text value of Info.json; none when absent or not text.
    std::optional<std::string> infoString(std::string_view key) const;

    // The web sign-in settings of Sign in with Apple.
    struct AppleSignInSettings {
        std::string servicesID;
        Url returnURL;
        bool operator==(const AppleSignInSettings&) const = default;
    };

    // Info.json "QuorvelServerURL" when it is an account server address: tokens, passwords and
    // codes go there, so only https with a host and without user info, query or fragment counts.
    // The text is kept as configured; keys named after the server use it verbatim.
    std::optional<Url> serverURL() const;
    // Why the configured "QuorvelServerURL" is not used; none when it is, or when none is set.
    std::optional<std::string> serverURLRefusal() const;
    // Info.json "QuorvelGoogleClientID" when it is non-empty text.
    std::optional<std::string> googleClientID() const;
    // Info.json "QuorvelGoogleClientSecret" when it is non-empty text: the secret Google gives an
    // installed desktop client, which is not confidential and is sent at the token exchange.
    std::optional<std::string> googleClientSecret() const;
    // Both "QuorvelAppleServicesID" (non-empty text) and "QuorvelAppleReturnURL" (a URL), or none.
    std::optional<AppleSignInSettings> appleSignInSettings() const;
    // The shared-suite key of the sync switch of the configured server; none without one.
    std::optional<std::string> syncKey() const;
    // The shared-suite key of a server's sync switch: "syncOn." + the server URL's text.
    static std::string syncKey(const Url& server);
    // The standard-defaults key of the helper's recorded build: "helperBuild." + helperAppURL's path.
    std::string helperBuildKey() const;
};

} // namespace quorvel
