#include "AppSupport/AppIdentity.hpp"

#include "Foundation/Text.hpp"
#include "Platform/Bundle.hpp"

namespace quorvel {
namespace fs = std::filesystem;

AppIdentity AppIdentity::make(
    const std::optional<Bundle>& bundle, const fs::path& fallbackLocation, const fs::path& dataHome)
{
    AppIdentity identity;
    if (bundle)
        identity.info = bundle->info();
    const fs::path location = (bundle ? bundle->root() : fallbackLocation).lexically_normal();

    identity.bundleIdentifier = bundle ? bundle->identifier() : std::string(defaultIdentifier);
    identity.isHelper = identity.bundleIdentifier.ends_with(helperSuffix);
    identity.baseIdentifier = identity.isHelper
        ? identity.bundleIdentifier.substr(0, identity.bundleIdentifier.size() - helperSuffix.size())
        : identity.bundleIdentifier;
    identity.helperIdentifier = identity.baseIdentifier + std::string(helperSuffix);
    identity.bundleName = identity.infoString("CFBundleName").value_or(std::string(defaultBundleName));

    constexpr std::size_t helperNameSuffixLength = 7; // " Helper"
    if (!identity.isHelper)
        identity.appName = identity.bundleName;
    else if (identity.bundleName.size() >= helperNameSuffixLength)
        identity.appName = identity.bundleName.substr(0, identity.bundleName.size() - helperNameSuffixLength);
    identity.helperAppName = identity.appName + " Helper";

    // The helper's bundle is "helper/<name> Helper" inside the app's.
    const fs::path folder = location.has_filename() ? location : location.parent_path();
    identity.mainAppURL = identity.isHelper ? folder.parent_path().parent_path() : folder;
    identity.helperAppURL = identity.isHelper ? folder : folder / helperFolder / identity.helperAppName;
    identity.supportDirectory = dataHome / identity.appName;
    return identity;
}

std::array<fs::path, 3> AppIdentity::programs() const
{
    return { mainAppURL / "bin" / appProgram, mainAppURL / "bin" / serverProgram,
        helperAppURL / "bin" / helperProgram };
}

fs::path AppIdentity::iconTheme() const
{
    return mainAppURL / "share" / "icons" / "hicolor";
}

std::optional<std::string> AppIdentity::infoString(std::string_view key) const
{
    const auto it = info.find(key);
    if (it == info.end())
        return std::nullopt;
    return jsonString(*it);
}

namespace {

std::optional<std::string> nonEmpty(std::optional<std::string> text)
{
    if (text && text->empty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<Url> AppIdentity::serverURL() const
{
    const auto text = nonEmpty(infoString("QuorvelServerURL"));
    if (!text || serverURLRefusal())
        return std::nullopt;
    return Url::parse(*text);
}

std::optional<std::string> AppIdentity::serverURLRefusal() const
{
    const auto text = nonEmpty(infoString("QuorvelServerURL"));
    if (!text)
        return std::nullopt;
    const auto url = Url::parse(*text);
    if (!url)
        return "The account server address is not a URL";
    if (lowercased(url->scheme()) != "https")
        return "The account server address must use https";
    if (!url->host() || url->host()->empty())
        return "The account server address has no host";
    if (url->userInfo())
        return "The account server address must not hold user information";
    if (url->query() || url->fragment())
        return "The account server address must not hold a query or a fragment";
    return std::nullopt;
}

std::optional<std::string> AppIdentity::googleClientID() const
{
    return nonEmpty(infoString("QuorvelGoogleClientID"));
}

std::optional<std::string> AppIdentity::googleClientSecret() const
{
    return nonEmpty(infoString("QuorvelGoogleClientSecret"));
}

std::optional<AppIdentity::AppleSignInSettings> AppIdentity::appleSignInSettings() const
{
    auto servicesID = nonEmpty(infoString("QuorvelAppleServicesID"));
    const auto returnText = infoString("QuorvelAppleReturnURL");
    auto returnURL = returnText ? Url::parse(*returnText) : std::nullopt;
    if (!servicesID || !returnURL)
        return std::nullopt;
    return AppleSignInSettings { std::move(*servicesID), std::move(*returnURL) };
}

std::optional<std::string> AppIdentity::syncKey() const
{
    const auto server = serverURL();
    return server ? std::optional(syncKey(*server)) : std::nullopt;
}

std::string AppIdentity::syncKey(const Url& server)
{
    return "syncOn." + server.text();
}

std::string AppIdentity::helperBuildKey() const
{
    return "helperBuild." + helperAppURL.string();
}

} // namespace quorvel
