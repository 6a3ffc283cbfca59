#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "AppSupport/ErrorReports/ErrorReporter.hpp"
#include "ContextCore/Reporting/ErrorReporting.hpp"
#include "Platform/ErrorReports/CrashRecorder.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "tests/support/ReportEndpoint.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TemporaryDirectory.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The probe program sets up reporting as the app does, over settings and a report cache in a
// temporary folder, uploading to a loopback endpoint. Its home folder is the build tree's parent,
// so that the paths of its modules are home paths the scrubber must mask.
class ErrorReporterProcessTest : public testing::Test {
protected:
    test::Subprocess::Options probe(std::string action, bool withDsn = true) const
    {
        return { .arguments = { test::builtProgram("quorvel-error-report-probe").string(), std::move(action),
                     (folder / "settings").string(), (folder / "cache").string(),
                     withDsn ? endpoint.dsn() : "-", endpoint.certificateAuthorities().string() },
            .environment = { { "HOME", home().string() }, { "ASAN_OPTIONS", sanitizerOptions() } },
            .pipeOutput = true };
    }
    // Runs the probe until it ends by a signal.
    void crashProbe(const std::string& action) const
    {
        test::Subprocess process(probe(action));
        ASSERT_EQ(process.readLine(), "started");
        ASSERT_EQ(process.wait(std::chrono::seconds(60)), -1) << action;
        // The record names the program's file under the home folder without the home path.
        std::ifstream input(reports() / "0" / CrashRecorder::fileName);
        ASSERT_TRUE(input);
        const std::string record { std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>() };
        EXPECT_NE(record.find("~/"), std::string::npos) << record;
        EXPECT_EQ(record.find(home().string() + "/"), std::string::npos) << record;
    }
    // The one report a new start of the probe sends.
    test::ReportEndpoint::Envelope deliveredReport() const
    {
        test::Subprocess process(probe("run"));
        EXPECT_EQ(process.readLine(), "started");
        EXPECT_TRUE(endpoint.waitForEnvelopes(1, std::chrono::seconds(30)));
        const auto envelopes = endpoint.envelopes();
        EXPECT_EQ(envelopes.size(), 1u);
        return envelopes.empty() ? test::ReportEndpoint::Envelope {} : envelopes.front();
    }
    // The address sanitizer of a test build leaves the program's own fault handlers in place.
    static std::string sanitizerOptions()
    {
        const char* options = std::getenv("ASAN_OPTIONS");
        return (options && *options ? std::string(options) + ":" : std::string()) + "allow_user_segv_handler=1";
    }
    static fs::path home() { return test::testBinaryDirectory().parent_path().parent_path(); }
    fs::path reports() const { return folder / "cache" / "co.brenlow.quorvel" / "reports"; }
    // The probe program's image, whose path is masked.
    static std::optional<Json> programImage(const Json& payload)
    {
        for (const Json& image : payload.at("debug_meta").at("images")) {
            if (image.value("code_file", "").ends_with("/quorvel-error-report-probe"))
                return image;
        }
        return std::nullopt;
    }

    test::TemporaryDirectory folder;
    test::ReportEndpoint endpoint { folder.path() };
};

TEST_F(ErrorReporterProcessTest, ACrashIsReportedAtTheNextStartWithFramesAndTheProgramsBuildID)
{
    crashProbe("crash");
    const auto report = deliveredReport();
    ASSERT_EQ(report.type, "event");
    const Json& payload = report.payload;
    EXPECT_EQ(payload.at("level"), "fatal");
    EXPECT_EQ(payload.at("tags").at("process"), "app");
    const Json& exception = payload.at("exception").at("values").at(0);
    EXPECT_EQ(exception.at("type"), "SIGSEGV");
    EXPECT_FALSE(exception.at("stacktrace").at("frames").empty());
    const auto image = programImage(payload);
    ASSERT_TRUE(image) << payload.at("debug_meta").dump();
    EXPECT_TRUE(image->at("code_file").get<std::string>().starts_with("~/")) << image->dump();
    EXPECT_TRUE(std::regex_match(image->at("code_id").get<std::string>(), std::regex("[0-9a-f]{40}")));
    EXPECT_EQ(payload.dump().find(home().string() + "/"), std::string::npos);
}

TEST_F(ErrorReporterProcessTest, AnUncaughtExceptionIsOneFatalReport)
{
    crashProbe("throw");
    const auto report = deliveredReport();
    EXPECT_EQ(report.payload.at("level"), "fatal");
    EXPECT_EQ(report.payload.at("exception").at("values").at(0).at("type"), "std::runtime_error");
}

TEST_F(ErrorReporterProcessTest, ACrashRecordedBeforeReportingWasTurnedOffIsNeverSent)
{
    crashProbe("crash");
    UserDefaults(SettingsFolder::open(folder / "settings"), "co.brenlow.quorvel")
        .set(ErrorReporting::enabledKey, false);
    test::Subprocess process(probe("run"));
    ASSERT_EQ(process.readLine(), "started");
    EXPECT_FALSE(fs::exists(reports()));
    EXPECT_EQ(endpoint.server().requestCount(), 0u);
}

TEST_F(ErrorReporterProcessTest, ABlockedMainThreadIsOneHangReport)
{
    test::Subprocess process(probe("hang"));
    ASSERT_EQ(process.readLine(), "started");
    ASSERT_TRUE(endpoint.waitForEnvelopes(1, std::chrono::seconds(30)));
    const Json payload = endpoint.envelopes().at(0).payload;
    EXPECT_EQ(payload.at("level"), "error");
    const Json& exception = payload.at("exception").at("values").at(0);
    EXPECT_EQ(exception.at("type"), "App Hanging");
    EXPECT_FALSE(exception.at("stacktrace").at("frames").empty());
}

TEST_F(ErrorReporterProcessTest, WithoutADsnNothingConnectsAndNoFolderIsLeft)
{
    fs::create_directories(reports() / "0");
    test::Subprocess process(probe("run", false));
    ASSERT_EQ(process.readLine(), "started");
    EXPECT_FALSE(fs::exists(reports().parent_path() / "reports"));
    EXPECT_EQ(endpoint.server().requestCount(), 0u);
}

} // namespace
} // namespace quorvel
