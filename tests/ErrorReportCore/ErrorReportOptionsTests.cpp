#include <gtest/gtest.h>

#include "ErrorReportCore/ErrorReportOptions.hpp"
#include "ErrorReportCore/SpanStatus.hpp"
#include "Platform/Http/HttpClient.hpp"
#include "tests/ErrorReportCore/SampleEvents.hpp"

namespace quorvel {
namespace {

TEST(ErrorReportOptionsTest, TheClientCollectsAsLittleAsPossible)
{
    const ErrorReporting::Configuration configuration { "https://key@reports.example.com/7", "preview", 1.0 };
    const auto session = HttpClient::shared();
    const auto options
        = ErrorReportOptions::make(configuration, "/tmp/reports 1/7", session, false, "/home/kim", [] { return true; });
    EXPECT_EQ(options.dsn, configuration.dsn);
    EXPECT_EQ(options.environment, "preview");
    EXPECT_EQ(options.tracesSampleRate, 1.0);
    EXPECT_EQ(options.cacheDirectory, "/tmp/reports 1/7");
    EXPECT_EQ(options.uploadSession, session);
    EXPECT_EQ(options.shutdownTimeInterval, 0);
    EXPECT_FALSE(options.sendDefaultPersonalData);
    EXPECT_EQ(options.maximumBreadcrumbs, 0);
    for (const bool collects : { options.enableAutomaticBreadcrumbs, options.enableNetworkBreadcrumbs,
             options.enableNetworkTracking, options.enableCaptureFailedRequests, options.enableFileIOTracing,
             options.enableCoreDataTracing, options.enableLogCapture, options.enableMetricKit })
        EXPECT_FALSE(collects);
    EXPECT_TRUE(options.tracePropagationTargets.empty());
    EXPECT_TRUE(options.enableAppHangTracking);
    EXPECT_EQ(options.appHangTimeoutInterval, 2);
    ASSERT_TRUE(options.beforeSend);
    // A crash record keeps module paths as reports carry them.
    ASSERT_TRUE(options.maskPath);
    EXPECT_EQ(options.maskPath("/home/kim/Quorvel/bin/quorvel"), "~/Quorvel/bin/quorvel");
    EXPECT_EQ(options.maskPath("/usr/lib/libc.so.6"), "/usr/lib/libc.so.6");
}

TEST(ErrorReportOptionsTest, TheHookGatesDropsAndScrubs)
{
    const ErrorReporting::Configuration configuration { "https://key@reports.example.com/7", "prod", 0.2 };
    bool allowed = false;
    const auto gate = [&allowed] { return allowed; };
    const auto fatal = test::fullEvent("/home/kim");
    auto error = fatal;
    error.level = ErrorEvent::Level::error;

    const auto dropping = ErrorReportOptions::make(configuration, "/c", nullptr, true, "/home/kim", gate);
    const auto keeping = ErrorReportOptions::make(configuration, "/c", nullptr, false, "/home/kim", gate);
    for (const auto& options : { dropping, keeping }) {
        EXPECT_EQ(options.beforeSend(fatal), std::nullopt);
        EXPECT_EQ(options.beforeSend(error), std::nullopt);
    }
    allowed = true;
    EXPECT_EQ(dropping.beforeSend(fatal), std::nullopt);
    const auto sent = dropping.beforeSend(error);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->message, std::nullopt);
    EXPECT_EQ(sent->debugImages->front().codeFile, "~/.local/bin/quorvel");
    const auto fatalSent = keeping.beforeSend(fatal);
    ASSERT_TRUE(fatalSent);
    EXPECT_EQ(fatalSent->level, ErrorEvent::Level::fatal);
    EXPECT_EQ(fatalSent->user, (ErrorEvent::User { .id = "u-1" }));
}

TEST(SpanStatusTest, ByHttpStatus)
{
    const std::pair<int, std::string_view> cases[] = {
        { 200, "ok" },
        { 204, "ok" },
        { 302, "ok" },
        { 399, "ok" },
        { 400, "invalid_argument" },
        { 401, "unauthenticated" },
        { 403, "permission_denied" },
        { 404, "not_found" },
        { 409, "invalid_argument" },
        { 429, "resource_exhausted" },
        { 499, "invalid_argument" },
        { 500, "internal_error" },
        { 503, "internal_error" },
        { 199, "internal_error" },
        { 0, "internal_error" },
    };
    for (const auto& [status, expected] : cases)
        EXPECT_EQ(spanStatus(status), expected) << status;
}

} // namespace
} // namespace quorvel
