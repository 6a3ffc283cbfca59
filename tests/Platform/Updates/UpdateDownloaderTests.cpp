#include "Platform/Updates/UpdateDownloader.hpp"

#include <gtest/gtest.h>

#include "Foundation/Hashing.hpp"
#include "Foundation/Runtime.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Updates/UpdateError.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestCertificateAuthority.hpp"
#include "tests/support/TestSigningKey.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;
using Response = LoopbackHttpServer::Response;

class UpdateDownloaderTest : public testing::Test {
protected:
    UpdateDownloaderTest()
    {
        server.setHandler([this](const LoopbackHttpServer::Request& request) {
            // "/hops/N" redirects N more times, alternating relative and absolute addresses.
            if (request.target.starts_with("/hops/")) {
                const int left = std::stoi(request.target.substr(6));
                if (left == 0)
                    return Response::text(200, bytes);
                const auto next = "/hops/" + std::to_string(left - 1);
                return Response::redirect(left % 2 ? 302 : 301, left % 2 ? next : server.url(next), "moved");
            }
            if (request.target == "/to-http")
                return Response::redirect(302, plain.url("/archive"), "");
            return Response::text(404, "");
        });
    }

    UpdateDownloader::Archive archive(const std::string& url) const
    {
        return { .url = *Url::parse(url), .length = bytes.size(), .signature = key.sign(byteView(bytes)) };
    }

    void download(UpdateDownloader::Archive archive)
    {
        const UpdateDownloader downloader(client, key.publicKey());
        test::blockOn(Runtime::shared().executor(), downloader.download(std::move(archive), file, {}),
            std::chrono::seconds(60));
    }

    test::TemporaryDirectory folder;
    const test::TestCertificateAuthority authority { folder / "authority.pem" };
    LoopbackHttpServer server { authority.issue({ "127.0.0.1" }) };
    LoopbackHttpServer plain;
    const std::shared_ptr<HttpClient> client
        = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { .certificateAuthorities = authority.file() });
    const test::TestSigningKey key;
    const std::string bytes = textOf(randomBytes(300'000));
    const fs::path file = folder / "archive";
};

TEST_F(UpdateDownloaderTest, StreamsTheArchiveIntoAPrivateFileThroughUpToFiveRedirects)
{
    download(archive(server.url("/hops/5")));

    EXPECT_EQ(test::contentsOf(file), bytes);
    EXPECT_EQ(test::modeOf(file), 0600u);
    EXPECT_EQ(server.requestCount(), 6u);
}

TEST_F(UpdateDownloaderTest, RefusesPlainHttpAndEndlessRedirectsAndKeepsNoFile)
{
    struct Case {
        std::string url;
        UpdateError::Code failure;
    };
    for (const auto& [url, failure] : { Case { plain.url("/archive"), UpdateError::Code::insecureAddress },
             Case { server.url("/to-http"), UpdateError::Code::insecureAddress },
             Case { server.url("/hops/6"), UpdateError::Code::tooManyRedirects },
             Case { server.url("/missing"), UpdateError::Code::transport } }) {
        try {
            download(archive(url));
            ADD_FAILURE() << url << " was fetched";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.code(), failure) << url << ": " << error.what();
        }
        EXPECT_FALSE(fs::exists(file)) << url;
    }
    EXPECT_EQ(plain.requestCount(), 0u);
}

TEST_F(UpdateDownloaderTest, AnArchiveWithoutThePublishersSignatureIsRemoved)
{
    auto signedByOther = archive(server.url("/hops/0"));
    signedByOther.signature = test::TestSigningKey().sign(byteView(bytes));
    auto flippedSignature = archive(server.url("/hops/0"));
    flippedSignature.signature[10] ^= 0x40;
    for (auto& wrong : { signedByOther, flippedSignature }) {
        try {
            download(wrong);
            ADD_FAILURE() << "verified";
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.code(), UpdateError::Code::badSignature) << error.what();
        }
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST(ArchiveSignature, ReadsOnlyBase64OfTheExactSize)
{
    EXPECT_TRUE(ArchiveSignature::publicKey(base64Encode(Bytes(32, 1))));
    EXPECT_TRUE(ArchiveSignature::signature(base64Encode(Bytes(64, 1))));
    for (const auto& text : { base64Encode(Bytes(31, 1)), base64Encode(Bytes(33, 1)), base64Encode(Bytes(64, 1)),
             base64UrlEncode(Bytes(32, 0xff)), std::string("") })
        EXPECT_FALSE(ArchiveSignature::publicKey(text)) << text;
    EXPECT_FALSE(ArchiveSignature::signature(base64Encode(Bytes(32, 1))));
}

} // namespace
} // namespace quorvel
