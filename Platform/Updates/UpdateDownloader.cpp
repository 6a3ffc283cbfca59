#include "Platform/Updates/UpdateDownloader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/FileDescriptor.hpp"
#include "Platform/Http/HttpsFetch.hpp"
#include "Platform/Updates/UpdateError.hpp"

namespace quorvel {
namespace {

// A whole download may take this long; it fails sooner when no byte arrives for idleTimeout.
constexpr double transferTimeout = 3 * 60 * 60;
constexpr double connectTimeout = 30;
constexpr double idleTimeout = 60;

[[noreturn]] void failToWrite(const std::filesystem::path& file, std::string_view what)
{
    throw UpdateError(UpdateError::Code::fileSystem,
        "The update archive " + file.string() + " cannot be " + std::string(what) + ": " + std::strerror(errno));
}

// Removes a file that has not been accepted by the time it goes.
class FileUnlessKept {
public:
    explicit FileUnlessKept(std::filesystem::path file)
        : file_(std::move(file))
    {
    }
    ~FileUnlessKept()
    {
        if (!kept_)
            ::unlink(file_.c_str());
    }
    FileUnlessKept(const FileUnlessKept&) = delete;
    FileUnlessKept& operator=(const FileUnlessKept&) = delete;

    void keep() { kept_ = true; }

private:
    std::filesystem::path file_;
    bool kept_ = false;
};

std::string byteCount(std::uint64_t count)
{
    return std::to_string(count) + " bytes";
}

} // namespace

UpdateDownloader::UpdateDownloader(std::shared_ptr<HttpClient> http, ArchiveSignature::PublicKey key)
    : http_(std::move(http))
    , key_(key)
{
}

boost::asio::awaitable<void> UpdateDownloader::download(
    Archive archive, std::filesystem::path file, CancellationToken token, Progress progress) const
{
    if (!HttpsFetch::isHttps(archive.url))
        throw UpdateError(
            UpdateError::Code::insecureAddress, "Updates come only from https addresses, not from " + archive.url.text());
    if (archive.length == 0 || archive.length > maximumLength)
        throw UpdateError(UpdateError::Code::sizeMismatch,
            "An update archive of " + byteCount(archive.length) + " is not fetched (at most "
                + byteCount(maximumLength) + ")");

    const FileDescriptor output(
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    if (!output)
        failToWrite(file, "created");
    FileUnlessKept guard(file);

    std::uint64_t written = 0;
    HttpRequest request { .url = archive.url.text() };
    request.limits.maximumBodySize = static_cast<std::size_t>(archive.length);
    request.limits.connectTimeout = connectTimeout;
    request.limits.idleTimeout = idleTimeout;
    // Only the final answer's body is the archive; a redirect's or an error's is dropped.
    request.receiveBody = [&](long status, ByteView piece) {
        if (status != 200)
            return;
        while (!piece.empty()) {
            const auto count = ::write(output.get(), piece.data(), piece.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                failToWrite(file, "written");
            piece = piece.subspan(static_cast<std::size_t>(count));
            written += static_cast<std::uint64_t>(count);
        }
        if (progress)
            progress(written);
    };
    try {
        co_await HttpsFetch::get(*http_, std::move(request), transferTimeout, token);
    } catch (const HttpError& error) {
        if (error.code() == HttpError::Code::bodyTooLarge)
            throw UpdateError(UpdateError::Code::sizeMismatch,
                "The update archive is longer than the " + byteCount(archive.length) + " announced");
        throw UpdateError(UpdateError::Code::transport, std::string("The update archive did not arrive: ") + error.what());
    }
    if (written != archive.length)
        throw UpdateError(UpdateError::Code::sizeMismatch,
            "The update archive ended after " + byteCount(written) + " of the " + byteCount(archive.length)
                + " announced");
    if (::fsync(output.get()) != 0)
        failToWrite(file, "written");
    if (!ArchiveSignature::verifies(file, archive.signature, key_))
        throw UpdateError(
            UpdateError::Code::badSignature, "The update archive does not carry the publisher's signature");
    guard.keep();
}

} // namespace quorvel
