#include "AppSupport/Updates/UpdateFeed.hpp"

#include "Foundation/Json.hpp"
#include "Platform/Http/HttpsFetch.hpp"
#include "Platform/Updates/UpdateDownloader.hpp"
#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

[[noreturn]] void invalid(const std::string& reason)
{
    throw UpdateError(UpdateError::Code::invalidFeed, "The update feed is unusable: " + reason);
}

UpdateItem readItem(const JsonObjectReader& reader)
{
    const auto field = [&](std::string_view key) { return reader.path() + "." + std::string(key); };
    auto version = reader.string("version");
    if (!BundleVersion::parse(version))
        invalid(field("version") + " is not a version of dotted numbers");
    auto shortVersion = reader.string("shortVersion");
    const auto url = Url::parse(reader.string("url"));
    if (!url || !HttpsFetch::isHttps(*url))
        invalid(field("url") + " is not an https address");
    const auto length = reader.int64("length");
    if (length <= 0 || static_cast<std::uint64_t>(length) > UpdateDownloader::maximumLength)
        invalid(field("length") + " is not between 1 and " + std::to_string(UpdateDownloader::maximumLength));
    const auto signature = ArchiveSignature::signature(reader.string("edSignature"));
    if (!signature)
        invalid(field("edSignature") + " is not base64 of a 64-byte signature");
    return UpdateItem { .version = std::move(version),
        .shortVersion = std::move(shortVersion),
        .url = *url,
        .length = static_cast<std::uint64_t>(length),
        .signature = *signature,
        .architecture = reader.string("arch"),
        .releaseNotes = reader.optionalString("releaseNotes") };
}

} // namespace

std::vector<UpdateItem> UpdateFeed::parse(std::string_view text)
{
    if (text.size() > maximumSize)
        invalid("it is larger than " + std::to_string(maximumSize) + " bytes");
    try {
        return JsonObjectReader(parseJson(text)).objects("items", readItem);
    } catch (const JsonError& error) {
        invalid(error.what());
    }
}

std::optional<UpdateItem> UpdateFeed::offer(
    const std::vector<UpdateItem>& items, const BundleVersion& running, std::string_view architecture)
{
    const UpdateItem* newest = nullptr;
    std::optional<BundleVersion> newestVersion;
    for (const auto& item : items) {
        const auto version = BundleVersion::parse(item.version);
        if (item.architecture != architecture || !version || *version <= running)
            continue;
        if (!newest || *version > *newestVersion) {
            newest = &item;
            newestVersion = version;
        }
    }
    if (!newest)
        return std::nullopt;
    return *newest;
}

} // namespace quorvel
