#include <gtest/gtest.h>

#include "ErrorReportCore/ErrorReportScrubber.hpp"
#include "tests/ErrorReportCore/SampleEvents.hpp"

namespace quorvel {
namespace {

using Event = ErrorEvent;

TEST(ErrorReportScrubberTest, AFullReportKeepsNothingPersonal)
{
    Event event = test::fullEvent("/home/kim");
    ErrorReportScrubber::scrub(event, "/home/kim/");

    ASSERT_TRUE(event.exceptions);
    const auto& exception = event.exceptions->front();
    EXPECT_EQ(exception.value, "NSInvalidArgumentException");
    EXPECT_EQ(exception.mechanism->data, (std::map<std::string, std::string> { { "signal", "SIGABRT" } }));
    EXPECT_EQ(exception.stackTrace->frames[0].fileName, "~/src/quorvel/Store.cpp");
    EXPECT_EQ(exception.stackTrace->frames[0].package, "~/.local/bin/quorvel");
    EXPECT_EQ(exception.stackTrace->frames[1].package, "/usr/lib/x86_64-linux-gnu/libc.so.6");
    EXPECT_EQ(event.message, std::nullopt);
    EXPECT_EQ(event.threads->front().stackTrace->frames[0].fileName, "~/src/quorvel/Store.cpp");
    EXPECT_EQ(event.stackTrace->frames[0].package, "~/.local/bin/quorvel");
    EXPECT_EQ(event.debugImages->front().codeFile, "~/.local/bin/quorvel");
    EXPECT_EQ(event.debugImages->back().codeFile, "/usr/lib/x86_64-linux-gnu/libc.so.6");
    EXPECT_EQ(event.serverName, std::nullopt);
    EXPECT_TRUE(event.breadcrumbs.empty());
    EXPECT_EQ(event.contexts->count("culture"), 0u);
    EXPECT_EQ(event.contexts->at("device"), (Event::Context { { "arch", "x86_64" }, { "memory_size", 16 } }));
    EXPECT_EQ(event.contexts->at("os"), (Event::Context { { "name", "Debian" } }));
    EXPECT_EQ(event.user, (Event::User { .id = "u-1" }));
    // What carries no user data stays.
    EXPECT_EQ(event.release, "quorvel@1.2+3");
    EXPECT_EQ(event.tags, (std::map<std::string, std::string> { { "program", "helper" } }));
}

TEST(ErrorReportScrubberTest, MissingPartsStayMissing)
{
    Event bare;
    bare.exceptions = std::vector<Event::Exception> { { .type = "SIGSEGV", .value = "at /home/kim/x" } };
    bare.contexts = std::map<std::string, Event::Context> { { "culture", { { "locale", "ko_KR" } } } };
    bare.user = Event::User { .email = "kim@example.com", .ipAddress = "192.0.2.1" };
    ErrorReportScrubber::scrub(bare, "/home/kim");

    EXPECT_EQ(bare.exceptions->front().value, "SIGSEGV");
    EXPECT_EQ(bare.exceptions->front().mechanism, std::nullopt);
    EXPECT_EQ(bare.exceptions->front().stackTrace, std::nullopt);
    EXPECT_EQ(bare.contexts, (std::map<std::string, Event::Context> {}));
    EXPECT_EQ(bare.user, std::nullopt);
    EXPECT_EQ(bare.threads, std::nullopt);
    EXPECT_EQ(bare.stackTrace, std::nullopt);
    EXPECT_EQ(bare.debugImages, std::nullopt);

    Event empty;
    ErrorReportScrubber::scrub(empty, "/home/kim");
    EXPECT_EQ(empty, Event {});
}

} // namespace
} // namespace quorvel
