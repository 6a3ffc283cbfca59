#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppSupport/Updates/UpdateService.hpp"
#include "Foundation/Json.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestArchive.hpp"
#include "tests/support/TestCertificateAuthority.hpp"
#include "tests/support/TestSigningKey.hpp"

namespace quorvel::test {

inline constexpr const char* updateIdentifier = "co.brenlow.quorvel";

inline std::string infoText(const std::string& bundleIdentifier, const std::string& version)
{
    return Json { { "CFBundleIdentifier", bundleIdentifier }, { "CFBundleVersion", version } }.dump();
}

// A publisher on a loopback https server (feed and archives signed with a key of the test) and an
// installed app at build "100" that trusts it.
class UpdatePublisher : public testing::Test {
protected:
    UpdatePublisher()
    {
        server.setHandler([this](const LoopbackHttpServer::Request& request) {
            std::lock_guard lock(mutex);
            const auto found = routes.find(request.target);
            return found == routes.end() ? LoopbackHttpServer::Response::text(404, "") : found->second;
        });
        std::filesystem::create_directories(installation / "bin");
        std::ofstream(installation / "bin" / "quorvel") << "old program";
        std::ofstream(installation / "Info.json") << info("100");
    }

    std::string info(const std::string& version) const
    {
        Json values = Json::parse(infoText(updateIdentifier, version));
        values["SUFeedURL"] = server.url("/feed.json");
        values["SUPublicEDKey"] = key.publicKeyBase64();
        return values.dump();
    }

    void publish(const std::string& path, LoopbackHttpServer::Response response)
    {
        std::lock_guard lock(mutex);
        routes[path] = std::move(response);
    }

    // The feed item of an archive at `path`, signed over `signedBytes`, announcing `length` bytes.
    Json item(const std::string& version, const std::string& path, const std::string& signedBytes,
        std::size_t length, const std::string& arch = "x86_64") const
    {
        return { { "version", version }, { "shortVersion", "1." + version }, { "url", server.url(path) },
            { "length", length }, { "edSignature", key.signatureBase64(byteView(signedBytes)) }, { "arch", arch } };
    }

    void publishFeed(std::vector<Json> items)
    {
        publish("/feed.json", LoopbackHttpServer::Response::json(200, Json { { "items", std::move(items) } }.dump()));
    }

    static std::string bundleArchive(const std::string& bundleIdentifier, const std::string& version)
    {
        return makeTestArchive({ TestArchiveEntry::folder("Quorvel/", 0755),
            TestArchiveEntry::file("Quorvel/Info.json", infoText(bundleIdentifier, version)),
            TestArchiveEntry::folder("Quorvel/bin", 0775), TestArchiveEntry::file("Quorvel/bin/quorvel", "new program", 0775),
            TestArchiveEntry::folder("Quorvel/share", 0700), TestArchiveEntry::file("Quorvel/share/notes.txt", "hello", 0666),
            TestArchiveEntry::symlink("Quorvel/share/program", "../bin/quorvel") });
    }

    UpdateService service() const
    {
        const auto identity = AppIdentity::make(Bundle::at(installation), "/elsewhere", folder / "data");
        return UpdateService(std::get<UpdateConfiguration>(UpdateConfiguration::make(identity, "x86_64")), client);
    }

    TemporaryDirectory folder;
    const TestCertificateAuthority authority { folder / "authority.pem" };
    LoopbackHttpServer server { authority.issue({ "127.0.0.1" }) };
    const std::shared_ptr<HttpClient> client
        = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { .certificateAuthorities = authority.file() });
    const TestSigningKey key;
    const std::filesystem::path installation = folder / "Apps" / "Quorvel";
    std::mutex mutex;
    std::map<std::string, LoopbackHttpServer::Response> routes;
};

} // namespace quorvel::test
