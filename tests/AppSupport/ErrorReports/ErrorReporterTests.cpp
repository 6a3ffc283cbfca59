#include "AppSupport/ErrorReports/ErrorReporter.hpp"

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "AccountCore/AccountClient.hpp"
#include "AppSupport/ErrorReports/ErrorReportGate.hpp"
#include "AppSupport/ErrorReports/ReportGenerationState.hpp"
#include "Foundation/Task.hpp"
#include "Platform/Http/CurlHttpClient.hpp"
#include "Platform/ErrorReports/ErrorReportClient.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/ReportEndpoint.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using Response = test::LoopbackHttpServer::Response;

ErrorEvent sampleEvent(ErrorEvent::Level level = ErrorEvent::Level::error)
{
    ErrorEvent event;
    event.level = level;
    event.exceptions = std::vector<ErrorEvent::Exception> { { .type = "StoreError" } };
    return event;
}

// A reporter on this thread's io_context over settings files and a report cache in a temporary
// folder, reporting to a loopback endpoint. Settings changes reach the reporter when the test
// polls the context.
class ErrorReporterTest : public testing::Test {
protected:
    void TearDown() override
    {
        ErrorReportClient::close();
        AccountClient::setSharedTracer(nullptr);
    }

    std::unique_ptr<ErrorReporter> makeReporter(std::string bundleIdentifier = "co.brenlow.quorvel",
        std::optional<std::string> dsn = std::nullopt)
    {
        Json info = { { "CFBundleShortVersionString", "1.4" }, { "CFBundleVersion", "312" } };
        info[std::string(ErrorReporter::dsnKey)] = dsn.value_or(endpoint.dsn());
        const bool isHelper = bundleIdentifier.ends_with(".helper");
        const std::string base
            = isHelper ? bundleIdentifier.substr(0, bundleIdentifier.size() - 7) : bundleIdentifier;
        return std::make_unique<ErrorReporter>(ErrorReporter::Sources {
            .executor = context.get_executor(),
            .defaults = defaults,
            .notifications = center,
            .network = network,
            .generations = &generations,
            .bundleIdentifier = bundleIdentifier,
            .baseIdentifier = base,
            .isHelper = isHelper,
            .info = info,
            .cacheHome = folder / "cache",
            .homeDirectory = "/home/tester",
        });
    }
    void set(std::string_view key, const SettingsValue& value)
    {
        defaults->set(key, value);
        context.poll();
    }
    fs::path reports(std::string_view bundleIdentifier = "co.brenlow.quorvel") const
    {
        return folder / "cache" / std::string(bundleIdentifier) / "reports";
    }
    static std::vector<std::string> entries(const fs::path& path)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(path, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TemporaryDirectory folder;
    test::ReportEndpoint endpoint { folder.path() };
    boost::asio::io_context context;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> busy { context.get_executor() };
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> defaults
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.brenlow.quorvel");
    std::shared_ptr<HttpClient> network
        = std::make_shared<CurlHttpClient>(CurlHttpClient::Options { endpoint.certificateAuthorities() });
    ReportGenerationState generations;
};

TEST_F(ErrorReporterTest, StartsWithTheSettingsAndSendsScrubbedTaggedReports)
{
    auto reporter = makeReporter("co.brenlow.quorvel.preview.helper");
    reporter->start();
    ASSERT_TRUE(reporter->isRunning());
    EXPECT_TRUE(AccountClient::sharedTracer());
    EXPECT_TRUE(fs::is_directory(reports("co.brenlow.quorvel.preview.helper") / "0"));

    auto event = sampleEvent();
    event.message = "opened /home/tester/notes.txt";
    ASSERT_TRUE(ErrorReportClient::current()->capture(event));
    ASSERT_TRUE(endpoint.waitForEnvelopes(1));
    const auto sent = endpoint.envelopes().at(0);
    EXPECT_EQ(sent.payload.at("tags").at("process"), "helper");
    EXPECT_EQ(sent.payload.at("environment"), "preview");
    EXPECT_EQ(sent.payload.at("release"), "quorvel-linux@1.4+312");
    EXPECT_EQ(sent.payload.dump().find("/home/tester"), std::string::npos);
    EXPECT_EQ(sent.request.header(ErrorReportGate::generationHeader), "1");
}

TEST_F(ErrorReporterTest, TurningReportingOffAndOnAgainKeepsOnlyTheNewOffCountsReports)
{
    auto reporter = makeReporter();
    reporter->start();
    ASSERT_TRUE(reporter->isRunning());
    const auto running = generations.snapshot();

    set(ErrorReporting::enabledKey, false);
    EXPECT_FALSE(reporter->isRunning());
    EXPECT_FALSE(ErrorReportClient::current());
    EXPECT_EQ(generations.snapshot().generation, running.generation + 1);
    EXPECT_FALSE(fs::exists(reports()));

    // Reports the client left under the old count while it was off.
    fs::create_directories(reports() / "0");
    defaults->set(ErrorReporting::offCountKey, 1);
    set(ErrorReporting::enabledKey, true);
    ASSERT_TRUE(reporter->isRunning());
    EXPECT_EQ(reporter->runningOffCount(), 1);
    EXPECT_EQ(entries(reports()), std::vector<std::string> { "1" });
    EXPECT_EQ(generations.snapshot(), (ReportGenerationState::Snapshot { running.generation + 2, 1, false }));

    // Started before in this process: a fatal report would be the crash of an earlier run that
    // the first start has already sent.
    const auto client = ErrorReportClient::current();
    EXPECT_FALSE(client->capture(sampleEvent(ErrorEvent::Level::fatal)));
    EXPECT_TRUE(client->capture(sampleEvent()));

    // A change of another setting leaves everything as it is.
    set("theme", "dark");
    EXPECT_EQ(ErrorReportClient::current(), client);
    EXPECT_EQ(generations.snapshot().generation, running.generation + 2);
}

TEST_F(ErrorReporterTest, WithoutAUsableDsnOrInDevBuildsNothingRunsAndTheFolderGoes)
{
    struct Case {
        std::string bundleIdentifier;
        std::optional<std::string> dsn; // none: the endpoint's
    };
    const Case cases[] = {
        { "co.brenlow.quorvel", "" },
        { "co.brenlow.quorvel", "http://key@127.0.0.1:1/42" },
        { "co.brenlow.quorvel", "https://127.0.0.1:1/42" },
        { "co.brenlow.quorvel.dev", std::nullopt },
    };
    for (const auto& [bundleIdentifier, dsn] : cases) {
        const std::string label = bundleIdentifier + " " + dsn.value_or("endpoint");
        fs::create_directories(reports(bundleIdentifier) / "0");
        auto reporter = makeReporter(bundleIdentifier, dsn);
        reporter->start();
        EXPECT_FALSE(reporter->isRunning()) << label;
        EXPECT_FALSE(ErrorReportClient::current()) << label;
        EXPECT_FALSE(fs::exists(reports(bundleIdentifier))) << label;
    }
    EXPECT_EQ(endpoint.server().requestCount(), 0u);
}

TEST_F(ErrorReporterTest, ReportingIsOnUnlessStoredAsFalse)
{
    const std::pair<std::optional<SettingsValue>, bool> cases[] = {
        { std::nullopt, true },
        { SettingsValue(true), true },
        { SettingsValue(false), false },
        { SettingsValue("NO"), true },
        { SettingsValue(0), true },
    };
    for (const auto& [stored, isOn] : cases) {
        if (stored)
            defaults->set(ErrorReporting::enabledKey, *stored);
        else
            defaults->removeObject(ErrorReporting::enabledKey);
        EXPECT_EQ(ErrorReporter::isReportingEnabled(*defaults), isOn) << (stored ? stored->toJson().dump() : "absent");
    }
}

TEST_F(ErrorReporterTest, TheGateLetsOnlyTheCurrentSessionsUploadsThrough)
{
    for (const auto& [text, generation] : std::initializer_list<std::pair<std::string, std::optional<std::int64_t>>> {
             { "7", 7 }, { "+7", 7 }, { "-7", -7 }, { "7 ", std::nullopt }, { " 7", std::nullopt },
             { "+-7", std::nullopt }, { "", std::nullopt }, { "+", std::nullopt }, { "0x7", std::nullopt },
             { "9223372036854775807", INT64_MAX }, { "9223372036854775808", std::nullopt } })
        EXPECT_EQ(ErrorReportGate::readGeneration(text), generation) << '"' << text << '"';

    const auto request = [](std::optional<std::string> generation) {
        HttpRequest request;
        if (generation)
            request.headers.emplace_back("x-quorvel-report-generation", *generation);
        return request;
    };
    EXPECT_TRUE(ErrorReportGate::shouldBlock(request("0"), *defaults, generations)) << "no session yet";
    for (int session = 0; session < 7; ++session)
        generations.beginSession(2);
    defaults->set(ErrorReporting::offCountKey, 2);
    EXPECT_FALSE(ErrorReportGate::shouldBlock(request("+7"), *defaults, generations));
    EXPECT_TRUE(ErrorReportGate::shouldBlock(request("7 "), *defaults, generations));
    EXPECT_TRUE(ErrorReportGate::shouldBlock(request("6"), *defaults, generations));
    EXPECT_TRUE(ErrorReportGate::shouldBlock(request(std::nullopt), *defaults, generations));
    defaults->set(ErrorReporting::offCountKey, 3);
    EXPECT_TRUE(ErrorReportGate::shouldBlock(request("7"), *defaults, generations)) << "off count changed";
    defaults->set(ErrorReporting::offCountKey, 2);
    defaults->set(ErrorReporting::enabledKey, false);
    EXPECT_TRUE(ErrorReportGate::shouldBlock(request("7"), *defaults, generations)) << "reporting off";
}

TEST_F(ErrorReporterTest, TurningReportingOffStopsQueuedUploadsBeforeTheReporterHearsOfIt)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    endpoint.server().setHandler([released](const test::LoopbackHttpServer::Request&) {
        released.wait();
        return Response::json(200, "{}");
    });
    auto reporter = makeReporter();
    reporter->start();
    const auto client = ErrorReportClient::current();
    ASSERT_TRUE(client->capture(sampleEvent()));
    ASSERT_TRUE(endpoint.waitForEnvelopes(1));
    ASSERT_TRUE(client->capture(sampleEvent()));

    // Written to the settings file; the reporter's executor does not run yet.
    defaults->set(ErrorReporting::enabledKey, false);
    release.set_value();
    ASSERT_TRUE(client->flush(std::chrono::seconds(20)));
    EXPECT_EQ(endpoint.server().requestCount(), 1u);
    EXPECT_TRUE(reporter->isRunning());
    EXPECT_EQ(client->queue().files().size(), 1u);
}

} // namespace
} // namespace quorvel
