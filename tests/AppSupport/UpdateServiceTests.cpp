#include "AppSupport/UpdateService.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <mutex>

#include "Foundation/Runtime.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/CurlHttpClient.hpp"
#include "Platform/UpdateError.hpp"
#include "tests/support/Coroutines.hpp"
#include "tests/support/FileProbes.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestArchive.hpp"
#include "tests/support/TestCertificateAuthority.hpp"
#include "tests/support/TestSigningKey.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;
using test::TestArchiveEntry;

constexpr const char* identifier = "co.brenlow.quorvel";

std::string infoText(const std::string& bundleIdentifier, const std::string& version)
{
    return Json { { "CFBundleIdentifier", bundleIdentifier }, { "CFBundleVersion", version } }.dump();
}

// A publisher on a loopback https server (feed and archives signed with a key of the test) and an
// installed app at build "100" that trusts it.
class UpdateServiceTest : public testing::Test {
protected:
    UpdateServiceTest()
    {
        server.setHandler([this](const LoopbackHttpServer::Request& request) {
            std::lock_guard lock(mutex);
            const auto found = routes.find(request.target);
            return found == routes.end() ? LoopbackHttpServer::Response::text(404, "") : found->second;
        });
        fs::create_directories(installation / "bin");
        std::ofstream(installation / "bin" / "quorvel") << "old program";
        std::ofstream(installation / "Info.json") << info("100");
    }

    std::string info(const std::string& version) const
    {
        Json values = Json::parse(infoText(identifier, version));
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
        return test::makeTestArchive({ TestArchiveEntry::folder("Quorvel/", 0755),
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

    // The value of `work`, which need not be default-constructible.
    template <class T> T run(boost::asio::awaitable<T> work)
    {
        auto wrapped = [](boost::asio::awaitable<T> inner) -> boost::asio::awaitable<std::optional<T>> {
            co_return co_await std::move(inner);
        };
        return std::move(*test::blockOn(Runtime::shared().executor(), wrapped(std::move(work)), std::chrono::seconds(60)));
    }

    // The failure `work` ends with; fails the test when it succeeds.
    template <class T> std::optional<UpdateError::Code> failureOf(boost::asio::awaitable<T> work)
    {
        try {
            run(std::move(work));
        } catch (const UpdateError& error) {
            return error.code();
        }
        ADD_FAILURE() << "no UpdateError";
        return std::nullopt;
    }

    // The names in the installation's folder.
    std::set<std::string> besideInstallation() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(installation.parent_path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    void expectOldInstallationAlone() const
    {
        EXPECT_EQ(besideInstallation(), std::set<std::string> { "Quorvel" });
        EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "old program");
        EXPECT_EQ(test::contentsOf(installation / "Info.json"), info("100"));
    }

    test::TemporaryDirectory folder;
    const test::TestCertificateAuthority authority { folder / "authority.pem" };
    LoopbackHttpServer server { authority.issue({ "127.0.0.1" }) };
    const std::shared_ptr<HttpClient> client
        = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { .certificateAuthorities = authority.file() });
    const test::TestSigningKey key;
    const fs::path installation = folder / "Apps" / "Quorvel";
    std::mutex mutex;
    std::map<std::string, LoopbackHttpServer::Response> routes;
};

TEST_F(UpdateServiceTest, ANewerBuildIsFetchedVerifiedUnpackedAndSwappedIn)
{
    const auto archive = bundleArchive(identifier, "200");
    const auto older = bundleArchive(identifier, "99");
    publish("/Quorvel-200.tar.xz", LoopbackHttpServer::Response::text(200, archive));
    publishFeed({ item("99", "/Quorvel-99.tar.xz", older, older.size()),
        item("200", "/Quorvel-200.tar.xz", archive, archive.size()),
        item("300", "/Quorvel-300.tar.xz", archive, archive.size(), "aarch64") });
    const auto updates = service();

    const auto offer = run(updates.check({}));
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->version, "200");
    EXPECT_EQ(offer->shortVersion, "1.200");
    auto staged = run(updates.prepare(*offer, {}));
    EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "old program");
    EXPECT_EQ(test::modeOf(staged.workspace.folder()), 0700u);
    updates.install(staged);

    EXPECT_EQ(Bundle::at(installation)->string("CFBundleVersion"), "200");
    EXPECT_EQ(test::contentsOf(installation / "bin" / "quorvel"), "new program");
    EXPECT_EQ(test::contentsOf(installation / "share" / "program"), "new program");
    EXPECT_EQ(fs::read_symlink(installation / "share" / "program"), "../bin/quorvel");
    EXPECT_EQ(test::modeOf(installation), 0755u);
    EXPECT_EQ(test::modeOf(installation / "bin"), 0755u);
    EXPECT_EQ(test::modeOf(installation / "bin" / "quorvel"), 0755u);
    EXPECT_EQ(test::modeOf(installation / "share"), 0700u);
    EXPECT_EQ(test::modeOf(installation / "share" / "notes.txt"), 0644u);
    EXPECT_EQ(test::contentsOf(staged.workspace.backup() / "bin" / "quorvel"), "old program");

    // The new app, once it runs, removes what the swap left.
    UpdateWorkspace::removeLeftovers(installation);
    EXPECT_EQ(besideInstallation(), std::set<std::string> { "Quorvel" });
    const auto targets = server.requests();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1].target, "/Quorvel-200.tar.xz");
}

TEST_F(UpdateServiceTest, AnArchiveThatFailsVerificationLeavesNothingBehind)
{
    const auto archive = bundleArchive(identifier, "200");
    const test::TestSigningKey otherKey;
    std::string flipped = archive;
    flipped[flipped.size() / 2] ^= 0x01;
    struct Case {
        const char* name;
        std::string served;
        std::string signedBytes;
        std::size_t announced;
        UpdateError::Code failure;
    };
    for (const auto& [name, served, signedBytes, announced, failure] : {
             Case { "one flipped byte", flipped, archive, archive.size(), UpdateError::Code::badSignature },
             Case { "cut short", archive.substr(0, archive.size() / 2), archive, archive.size(),
                 UpdateError::Code::sizeMismatch },
             Case { "longer than announced", archive + std::string(4096, 'x'), archive, archive.size(),
                 UpdateError::Code::sizeMismatch },
         }) {
        SCOPED_TRACE(name);
        publish("/archive", LoopbackHttpServer::Response::text(200, served));
        const auto offered = UpdateFeed::parse(Json { { "items", { item("200", "/archive", signedBytes, announced) } } }.dump());
        EXPECT_EQ(failureOf(service().prepare(offered.at(0), {})), failure);
        expectOldInstallationAlone();
    }

    publish("/archive", LoopbackHttpServer::Response::text(200, archive));
    auto offered = UpdateFeed::parse(Json { { "items", { item("200", "/archive", archive, archive.size()) } } }.dump());
    offered[0].signature = otherKey.sign(byteView(archive));
    EXPECT_EQ(failureOf(service().prepare(offered.at(0), {})), UpdateError::Code::badSignature);
    expectOldInstallationAlone();
}

TEST_F(UpdateServiceTest, AnArchiveOfAnotherAppOrBuildIsRefused)
{
    for (const auto& [bundleIdentifier, version] : { std::pair { "co.example.other", "200" },
             std::pair { identifier, "201" } }) {
        const auto archive = bundleArchive(bundleIdentifier, version);
        publish("/archive", LoopbackHttpServer::Response::text(200, archive));
        const auto offered = UpdateFeed::parse(Json { { "items", { item("200", "/archive", archive, archive.size()) } } }.dump());
        EXPECT_EQ(failureOf(service().prepare(offered.at(0), {})), UpdateError::Code::wrongBundle) << bundleIdentifier;
        expectOldInstallationAlone();
    }
}

TEST_F(UpdateServiceTest, AFeedTooLargeTooDeepOrMissingIsAFailedCheck)
{
    std::string deep(300, '[');
    deep += std::string(300, ']');
    const std::string padded = R"({"items": [)" + std::string(2 << 20, ' ') + "]}";
    for (const auto& [response, failure] :
        { std::pair { LoopbackHttpServer::Response::json(200, padded), UpdateError::Code::invalidFeed },
            std::pair { LoopbackHttpServer::Response::json(200, R"({"items": )" + deep + "}"), UpdateError::Code::invalidFeed },
            std::pair { LoopbackHttpServer::Response::text(404, "gone"), UpdateError::Code::transport } }) {
        publish("/feed.json", response);
        EXPECT_EQ(failureOf(service().check({})), failure) << response.body.substr(0, 40);
    }
}

TEST_F(UpdateServiceTest, WithUpdatesOffTheFeedIsNeverAsked)
{
    publishFeed({});
    for (const auto& [key, value] : { std::pair { "SUPublicEDKey", "" }, std::pair { "SUPublicEDKey", "AAAA" },
             std::pair { "SUFeedURL", "" } }) {
        Json values = Json::parse(info("100"));
        values[key] = value;
        std::ofstream(installation / "Info.json") << values.dump();
        const auto identity = AppIdentity::make(Bundle::at(installation), "/elsewhere", folder / "data");
        EXPECT_FALSE(UpdateConfiguration::load(identity)) << key << " " << value;
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

} // namespace
} // namespace quorvel
