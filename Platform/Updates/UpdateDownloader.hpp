#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include <utility> // before awaitable.hpp, which uses std::exchange without including it (Boost 1.74)

#include <boost/asio/awaitable.hpp>

#include "Foundation/CancellationToken.hpp"
#include "Foundation/Url.hpp"
#include "Platform/Updates/ArchiveSignature.hpp"
#include "Platform/Http/HttpClient.hpp"

namespace quorvel {

// Fetches an update archive over https and checks the publisher's signature over its bytes
// before anyone may read them. The archive streams into its file as it arrives; it must be
// exactly as long as announced, and a longer one is stopped as soon as it passes that length.
//
//     UpdateDownloader downloader(HttpClient::shared(), key);
//     co_await downloader.download({ url, length, signature }, workspace.archive(), token);
//     // workspace.archive() now holds verified bytes
class UpdateDownloader {
public:
    // The largest archive fetched.
    static constexpr std::uint64_t maximumLength = std::uint64_t(1) << 30;

    struct Archive {
        Url url;
        std::uint64_t length = 0;
        ArchiveSignature::Signature signature {};
    };

    UpdateDownloader(std::shared_ptr<HttpClient> http, ArchiveSignature::PublicKey key);

    // Told the number of bytes written so far after each piece, on the HTTP client's thread.
    using Progress = std::function<void(std::uint64_t received)>;

    // Downloads `archive` into `file`, which must not exist yet (made 0600), and verifies it.
    // On any failure the file is removed and UpdateError is thrown (insecureAddress,
    // tooManyRedirects, transport, sizeMismatch, badSignature, fileSystem), or Cancelled.
    boost::asio::awaitable<void> download(
        Archive archive, std::filesystem::path file, CancellationToken token, Progress progress = {}) const;

private:
    std::shared_ptr<HttpClient> http_;
    ArchiveSignature::PublicKey key_;
};

} // namespace quorvel
