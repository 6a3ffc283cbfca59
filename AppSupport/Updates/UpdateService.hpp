#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "AppSupport/Updates/UpdateConfiguration.hpp"
#include "AppSupport/Updates/UpdateFeed.hpp"
#include "Foundation/CancellationToken.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "Platform/Updates/UpdateDownloader.hpp"
#include "Platform/Updates/UpdateWorkspace.hpp"

namespace quorvel {

// Checks the feed for a newer build and makes it ready: fetched over https, its signature
// verified before anything reads it, unpacked beside the installation and checked to be this
// app at the offered version; then, once the app's programs have ended, swapped in.
//
//     UpdateService updates(*configuration, HttpClient::shared());
//     if (auto item = co_await updates.check(token)) {
//         auto staged = co_await updates.prepare(*item, token);
//         ... end the helper ...
//         updates.install(staged);
//     }
class UpdateService {
public:
    // A build ready to take the installation's place.
    struct Staged {
        UpdateItem item;
        UpdateWorkspace workspace;
        std::filesystem::path bundle; // the unpacked bundle, inside the workspace
    };

    UpdateService(UpdateConfiguration configuration, std::shared_ptr<HttpClient> http);

    const UpdateConfiguration& configuration() const { return configuration_; }

    // Reads the feed and returns the build to offer, if any. Throws UpdateError (insecureAddress,
    // tooManyRedirects, transport, invalidFeed), or Cancelled.
    boost::asio::awaitable<std::optional<UpdateItem>> check(CancellationToken token) const;

    // Fetches, verifies and unpacks `item`, telling `progress` of the archive's bytes as they
    // arrive. Throws UpdateError (every code but invalidFeed), or Cancelled; nothing of the attempt
    // is left behind then.
    boost::asio::awaitable<Staged> prepare(
        UpdateItem item, CancellationToken token, UpdateDownloader::Progress progress = {}) const;

    // Puts the staged bundle in the installation's place. The previous installation stays in the
    // workspace until UpdateWorkspace::removeLeftovers runs in the new app. Throws UpdateError
    // (fileSystem) with the installation left as it was.
    void install(Staged& staged) const;

private:
    UpdateConfiguration configuration_;
    std::shared_ptr<HttpClient> http_;
};

} // namespace quorvel
