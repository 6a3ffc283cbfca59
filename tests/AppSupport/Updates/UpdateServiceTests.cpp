#include "AppSupport/Updates/UpdateService.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <mutex>

#include "Foundation/Runtime.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/Updates/UpdateError.hpp"
#include "tests/AppSupport/Updates/UpdatePublisher.hpp"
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

using test::infoText;

// The publisher and installation of the update fixture, and the steps' outcomes.
class UpdateServiceTest : public test::UpdatePublisher {
protected:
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

};

TEST_F(UpdateServiceTest, ANewerBuildIsFetchedVerifiedUnpackedAndSwappedIn)
{
    const auto archive = bundleArchive(test::updateIdentifier, "200");
    const auto older = bundleArchive(test::updateIdentifier, "99");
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
    const auto archive = bundleArchive(test::updateIdentifier, "200");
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
             std::pair { test::updateIdentifier, "201" } }) {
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
