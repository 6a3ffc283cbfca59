#include "AppSupport/Updates/UpdateService.hpp"

#include "Platform/Bundle.hpp"
#include "Platform/Http/HttpsFetch.hpp"
#include "Platform/Updates/InstallationSwap.hpp"
#include "Platform/Updates/UpdateArchive.hpp"
#include "Platform/Updates/UpdateDownloader.hpp"
#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

constexpr double feedTimeout = 60;
// The one folder an update archive holds: the app's bundle.
constexpr std::string_view archiveFolder = AppIdentity::defaultBundleName;

// Refuses an unpacked bundle that is not this app at the offered build.
void checkBundle(const std::filesystem::path& root, const UpdateConfiguration& configuration, const UpdateItem& item)
{
    const auto bundle = Bundle::at(root);
    if (!bundle || bundle->identifier() != configuration.bundleIdentifier)
        throw UpdateError(UpdateError::Code::wrongBundle, "The update is not " + configuration.bundleIdentifier);
    if (bundle->string("CFBundleVersion") != item.version)
        throw UpdateError(UpdateError::Code::wrongBundle, "The update is not the offered build " + item.version);
}

} // namespace

UpdateService::UpdateService(UpdateConfiguration configuration, std::shared_ptr<HttpClient> http)
    : configuration_(std::move(configuration))
    , http_(std::move(http))
{
}

boost::asio::awaitable<std::optional<UpdateItem>> UpdateService::check(CancellationToken token) const
{
    HttpRequest request { .url = configuration_.feedURL.text() };
    request.limits.maximumBodySize = UpdateFeed::maximumSize;
    HttpResponse response;
    try {
        response = co_await HttpsFetch::get(*http_, std::move(request), feedTimeout, token);
    } catch (const HttpError& error) {
        if (error.code() == HttpError::Code::bodyTooLarge)
            throw UpdateError(UpdateError::Code::invalidFeed,
                "The update feed is unusable: it is larger than " + std::to_string(UpdateFeed::maximumSize) + " bytes");
        throw UpdateError(UpdateError::Code::transport, std::string("The update feed did not arrive: ") + error.what());
    }
    const auto items = UpdateFeed::parse(textOf(response.body));
    co_return UpdateFeed::offer(items, configuration_.running(), configuration_.architecture);
}

boost::asio::awaitable<UpdateService::Staged> UpdateService::prepare(
    UpdateItem item, CancellationToken token, UpdateDownloader::Progress progress) const
{
    UpdateWorkspace workspace(configuration_.installation);
    const UpdateDownloader downloader(http_, configuration_.publicKey);
    UpdateDownloader::Archive archive { .url = item.url, .length = item.length, .signature = item.signature };
    const auto archiveFile = workspace.archive();
    co_await downloader.download(std::move(archive), archiveFile, token, std::move(progress));
    const auto bundle = UpdateArchive::unpack(archiveFile, workspace.staging(), std::string(archiveFolder));
    checkBundle(bundle, configuration_, item);
    std::error_code ignored; // the archive is no longer needed; the workspace goes in the end anyway
    std::filesystem::remove(archiveFile, ignored);
    co_return Staged { std::move(item), std::move(workspace), bundle };
}

void UpdateService::install(Staged& staged) const
{
    InstallationSwap::swap(configuration_.installation, staged.bundle, staged.workspace.backup());
    staged.workspace.keep();
}

} // namespace quorvel
