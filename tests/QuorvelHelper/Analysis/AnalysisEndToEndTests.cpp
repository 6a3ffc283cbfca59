// The helper's analysis end to end, on real parts only: segments encoded from screens of an Xvfb
// desktop with their frame rows in the store, the model settings and rules as the app writes
// them with the API keys in a real Secret Service, an OpenAI-compatible provider on the loopback
// interface, and the analysis running in the helper program of a test installation
// (tests/QuorvelHelper/analysis-probe) while the app of that installation (the relay probe)
// listens on the session bus.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "ContextCore/Rules/RuleSettings.hpp"
#include "ContextStorage/FrameDatabase.hpp"
#include "Foundation/Bytes.hpp"
#include "Foundation/Json.hpp"
#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelKeychain.hpp"
#include "Platform/Secrets/SecretServiceStore.hpp"
#include "Platform/Media/SegmentWriter.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "tests/QuorvelHelper/Analysis/AnalysisStore.hpp"
#include "tests/support/ClockText.hpp"
#include "tests/support/LoopbackHttpServer.hpp"
#include "tests/support/ScopedTimeZone.hpp"
#include "tests/support/SecretServiceSession.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TestInstallation.hpp"
#include "tests/support/XvfbDesktop.hpp"
#include "tests/support/TestPaths.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::LoopbackHttpServer;

constexpr const char* workingKey = "sk-quorvel-loopback";
constexpr double captureInterval = 10; // the default interval
constexpr int framesPerSegment = 6; // a minute of recording: analysed without waiting for more

const std::vector<std::string> builtInTasks { "logActivity", "link", "split", "consolidate", "memory" };

// The loopback provider's model for a rule: the model names tell the rules apart.
std::string modelFor(const std::string& rule)
{
    return "model-" + rule;
}

// The text part of a chat request's message and the JPEG images before it.
struct ChatInput {
    std::string text;
    std::vector<Bytes> images;
};

ChatInput chatInput(const Json& body)
{
    ChatInput input;
    const Json& content = body.at("messages").at(0).at("content");
    if (content.is_string()) {
        input.text = content.get<std::string>();
        return input;
    }
    for (const Json& part : content) {
        if (part.at("type") == "text") {
            input.text = part.at("text").get<std::string>();
            continue;
        }
        const std::string url = part.at("image_url").at("url").get<std::string>();
        const std::string prefix = "data:image/jpeg;base64,";
        input.images.push_back(url.starts_with(prefix) ? base64Decode(url.substr(prefix.size())).value_or(Bytes {}) : Bytes {});
    }
    return input;
}

// The height of a JPEG's first frame header; 0 when there is none.
int jpegHeight(const Bytes& jpeg)
{
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8)
        return 0;
    for (std::size_t at = 2; at + 8 < jpeg.size();) {
        if (jpeg[at] != 0xFF)
            return 0;
        const int marker = jpeg[at + 1];
        const std::size_t length = (std::size_t { jpeg[at + 2] } << 8) | jpeg[at + 3];
        if (marker >= 0xC0 && marker <= 0xC2)
            return (jpeg[at + 5] << 8) | jpeg[at + 6];
        at += 2 + length;
    }
    return 0;
}

// What the provider answers a rule, whatever the input: the activity log times follow the
// batch's period; the first activity names the issue of the stored context.
Json cannedAnswer(const std::string& model, const std::string& text)
{
    if (model == modelFor("logActivity")) {
        const auto period = text.find("Period: ");
        const std::string start = period == std::string::npos ? "00:00:00" : text.substr(period + 8, 8);
        return { { "log",
            Json::array({ { { "start", start }, { "end", "" }, { "app", "XTerm" }, { "text", "Fixing the QRV-7 build" },
                              { "clues", Json::array({ "QRV-7" }) } },
                { { "start", test::clockAfter(start, 30) }, { "end", "" }, { "app", "XTerm" },
                    { "text", "Writing the release notes" }, { "clues", Json::array({ "CHANGELOG" }) } } }) } };
    }
    if (model == modelFor("link")) {
        return { { "attach", Json::array({ { { "activity_id", "a2" }, { "context_id", "n1" }, { "reason", "new work" } } }) },
            { "create",
                Json::array({ { { "new_key", "n1" }, { "productivity", "productive" }, { "name", "Release notes" },
                    { "about", "Notes for the next release" } } }) } };
    }
    if (model == modelFor("memory")) {
        return { { "write_memory",
            Json::array({ { { "projects", Json::array() },
                { "apps", Json::array({ { { "name", "XTerm" }, { "note", "Terminal work" } } }) },
                { "sites", Json::array() }, { "general", Json::array({ "Works on QRV issues" }) } } }) } };
    }
    return Json::object(); // split and consolidate: every list empty
}

// An OpenAI-compatible server: the model list and chat completions for the working key, 401 for
// any other key. Each answer holds every list the request's schema requires.
LoopbackHttpServer::Response provide(const LoopbackHttpServer::Request& request)
{
    if (request.header("Authorization") != std::string("Bearer ") + workingKey)
        return LoopbackHttpServer::Response::json(401, R"({"error":{"message":"Incorrect API key provided"}})");
    if (request.method == "GET") {
        Json models = Json::array();
        for (const auto& task : builtInTasks)
            models.push_back({ { "id", modelFor(task) } });
        return LoopbackHttpServer::Response::json(200, Json { { "data", models } }.dump());
    }
    const Json body = parseJson(request.body);
    const std::string model = body.at("model").get<std::string>();
    Json answer = Json::object();
    for (const Json& key : body.at("response_format").at("json_schema").at("schema").at("required"))
        answer[key.get<std::string>()] = Json::array();
    const Json canned = cannedAnswer(model, chatInput(body).text);
    for (const auto& [key, value] : canned.items()) {
        if (answer.contains(key))
            answer[key] = value;
    }
    const Json reply = { { "choices",
                             Json::array({ { { "message", { { "role", "assistant" }, { "content", answer.dump() } } },
                                 { "finish_reason", "stop" } } }) },
        { "usage", { { "prompt_tokens", 1200 }, { "completion_tokens", 80 } } } };
    return LoopbackHttpServer::Response::json(200, reply.dump());
}

std::string readAll(const std::vector<std::string>& command)
{
    test::Subprocess process({ command, {}, false, true });
    std::string text = process.readToEnd(60s);
    process.wait(60s);
    return text;
}

// Whether `wanted` appears in `sequence` in order, other entries between allowed.
bool containsInOrder(const std::vector<std::string>& sequence, const std::vector<std::string>& wanted)
{
    auto at = sequence.begin();
    for (const auto& item : wanted) {
        at = std::find(at, sequence.end(), item);
        if (at == sequence.end())
            return false;
        ++at;
    }
    return true;
}

// A program of the test installation, driven by lines.
class Program {
public:
    Program(const fs::path& program, std::map<std::string, std::optional<std::string>> environment)
        : process_({ { program.string() }, std::move(environment), true, true })
    {
    }

    void tell(const std::string& line) { process_.writeLine(line); }
    // The next line; fails the test and answers "" when none came in time.
    std::string next(std::chrono::milliseconds timeout = 120s)
    {
        const auto line = process_.readLine(timeout);
        EXPECT_TRUE(line) << "the program said nothing in time";
        return line.value_or("");
    }
    // Lines until the one wanted (included); fails the test when it does not come.
    std::vector<std::string> until(const std::string& wanted, std::chrono::milliseconds timeout = 120s)
    {
        std::vector<std::string> lines;
        for (auto line = next(timeout); !line.empty(); line = next(timeout)) {
            lines.push_back(line);
            if (line == wanted)
                break;
        }
        return lines;
    }
    void closeInput() { process_.writeAndClose(""); }
    std::optional<int> wait() { return process_.wait(120s); }

private:
    test::Subprocess process_;
};

// One test installation over a store with a stored context of an issue and an earlier day:
// the helper program is the analysis probe, the app program the relay probe.
class AnalysisEndToEndTest : public testing::Test {
protected:
    AnalysisEndToEndTest()
    {
        test::TestInstallation::install(test::builtProgram("quorvel-analysis-probe"), installation.helperProgram());
        test::TestInstallation::install(test::builtProgram("quorvel-relay-probe"), installation.appProgram());
        fs::create_directories(folder / "data");
        fs::create_directory_symlink(rows.folder / "support", support);
        fs::create_directories(support / "recordings");

        appSettings->addSuite(identifier + ".helper");
        server.setHandler(provide);
    }

    std::map<std::string, std::optional<std::string>> environment() const
    {
        return { { "HOME", (folder / "home").string() }, { "XDG_DATA_HOME", (folder / "data").string() },
            { "XDG_CONFIG_HOME", (folder / "config").string() }, { "XDG_CACHE_HOME", (folder / "cache").string() },
            { "TZ", "UTC" } };
    }

    // The model settings and rules as the app stores them: one connection with a working key
    // for the built-in rules, another whose key the provider rejects for a custom rule that
    // runs at launch.
    void configureAsTheApp()
    {
        ModelConnections::Environment environment;
        environment.defaults = appSettings;
        environment.keychain = std::make_shared<ModelKeychain>(std::make_shared<SecretServiceStore>(), identifier);
        connections = std::make_unique<ModelConnections>(std::move(environment));
        const auto working = connections->add(
            ModelKind::compatible, "Loopback", Url::parse(server.url("/v1")), std::string(workingKey));
        const auto revoked = connections->add(
            ModelKind::compatible, "Revoked", Url::parse(server.url("/v1")), std::string("sk-revoked"));
        ASSERT_TRUE(working && revoked) << "the keyring did not take the keys";
        for (const auto& task : builtInTasks)
            connections->assign(ModelInfo { modelFor(task), task, {} }, *working, task);

        ContextRule custom = ContextRule::newCustom(customRule, AppLanguage::Resolved::english);
        custom.prompt = "Close the contexts that are finished. {{close}}";
        custom.triggers = { { RuleTriggerKind::launched, { RuleScreenPart::app }, RuleDuration::hour, "", {} } };
        RuleSettings rules;
        rules.add(custom);
        const auto encoded = rules.encoded().value();
        appSettings->set(RuleSettings::defaultsKey, SettingsValue(Bytes(encoded.begin(), encoded.end())));
        connections->assign(ModelInfo { modelFor("custom"), "Custom", {} }, *revoked, customRule);
    }

    // A segment as the recorder writes it: screens of the desktop, one every capture interval
    // from `first`, with text typed into the active xterm before each; its frames are indexed.
    std::string record(const std::string& name, double first, const std::vector<std::string>& typed)
    {
        const auto path = (support / "recordings" / name).string();
        X11ScreenCapture capture(desktop.display());
        X11DesktopProbe probe(X11DesktopProbe::Options { desktop.display(), {}, {}, {}, {} });
        FrameDatabase frames(rows.folder / "support" / "quorvel.sqlite", [](const std::string&) { return std::nullopt; });
        std::unique_ptr<SegmentWriter> writer;
        for (std::size_t index = 0; index < typed.size(); ++index) {
            desktop.xdotool({ "type", "--delay", "2", typed[index] });
            const auto front = probe.frontWindow();
            const PixelImage image = capture.capture({ probe.monitorUnderPointer().value_or(DisplayMonitor {}), {}, {} });
            if (!writer)
                writer = openSegmentWriter(path, image.width, image.height);
            const auto frameIndex = writer->append(image);
            EXPECT_EQ(frameIndex, static_cast<std::int64_t>(index));
            frames.insertFrame({ Date(first + static_cast<double>(index) * captureInterval), path, frameIndex.value_or(0),
                probe.secondsSinceLastInput(), front ? front->appID : std::nullopt,
                front ? std::optional(front->isInDock) : std::nullopt, {}, front ? front->title : std::nullopt });
        }
        EXPECT_TRUE(writer && writer->finish());
        return path;
    }

    // Typed lines, one per frame.
    static std::vector<std::string> lines(const std::string& stem)
    {
        std::vector<std::string> typed;
        for (int index = 0; index < framesPerSegment; ++index)
            typed.push_back("echo " + stem + " step " + std::to_string(index + 1) + "\n");
        return typed;
    }

    test::SecretServiceSession keyring; // first: it points this process at its bus
    test::ScopedTimeZone zone { "UTC" };
    test::TemporaryDirectory folder;
    const std::string identifier = "co.brenlow.quorvel.analysistest" + std::to_string(::getpid());
    const std::string customRule = Uuid::random().text();
    const test::TestInstallation installation { folder / "install" / "Quorvel", identifier };
    const fs::path support = folder / "data" / "Quorvel";
    test::AnalysisStore rows;
    std::shared_ptr<UserDefaults> appSettings
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "config" / "quorvel"), identifier);
    std::unique_ptr<ModelConnections> connections;
    LoopbackHttpServer server;
    test::XvfbDesktop desktop;
};

TEST_F(AnalysisEndToEndTest, ALaunchWorksOffTheBacklogAndANewSegmentIntoContextsSessionsAndMemory)
{
    configureAsTheApp();
    const double now = std::floor(Date::now().secondsSince1970());
    const double earlierDay = std::floor(now / 86400) * 86400 - 2 * 86400;
    rows.context({ .id = 1, .name = "Build pipeline", .lastActivityAt = earlierDay + 10 * 3600, .issueKeys = "QRV-7" });
    rows.session(1, 1, earlierDay + 10 * 3600, earlierDay + 11 * 3600, "Pipeline setup");
    rows.activity({ .id = 1, .contextID = 1, .start = earlierDay + 10 * 3600, .end = earlierDay + 11 * 3600,
        .text = "Setting up the QRV-7 pipeline", .app = "XTerm", .sessionID = 1 });

    const auto editor = desktop.openXterm("Editor", "QRV-7 build", 80, 60);
    const std::string backlog = record("backlog.mp4", now - 7200, lines("build"));

    Program listener(installation.appProgram(), environment());
    ASSERT_TRUE(listener.next().starts_with("ready "));
    listener.tell("forward ContextStoreDidChange ModelUsageStoreDidRecord");
    listener.tell("observe ContextStoreDidChange");
    listener.tell("observe ModelUsageStoreDidRecord");
    listener.tell("flush");
    ASSERT_EQ(listener.until("flushed").back(), "flushed");
    Program analysis(installation.helperProgram(), environment());
    ASSERT_EQ(analysis.next(), "ready");
    analysis.tell("launch");
    ASSERT_EQ(analysis.next(), "launched");
    analysis.tell("idle");
    ASSERT_EQ(analysis.until("idle").back(), "idle");

    const auto shell = desktop.openXterm("Shell", "release", 1000, 300);
    const double recordedAfterLaunch = std::floor(Date::now().secondsSince1970());
    const std::string fresh = record("fresh.mp4", recordedAfterLaunch, lines("notes"));
    analysis.tell("segment " + fresh);
    ASSERT_EQ(analysis.next(), "segment finished");
    analysis.tell("idle");
    ASSERT_EQ(analysis.until("idle").back(), "idle");

    // The app heard the store's changes and the usage rows over the bus.
    listener.tell("flush");
    const auto heard = listener.until("flushed");
    for (const auto* name : { "ContextStoreDidChange", "ModelUsageStoreDidRecord" })
        EXPECT_NE(std::ranges::find(heard, std::string("notification ") + name + " ProcessRelay.remote"), heard.end())
            << name;
    listener.closeInput();
    EXPECT_EQ(listener.wait(), 0);
    analysis.closeInput();
    EXPECT_EQ(analysis.wait(), 0);

    // The segments are in the recorder's format: H.265, frame k shown at second k.
    for (const auto& path : { backlog, fresh }) {
        EXPECT_EQ(readAll({ "/usr/bin/ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                      "stream=codec_name", "-of", "csv=p=0", path }),
            "hevc\n");
        EXPECT_EQ(readAll({ "/usr/bin/ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                      "frame=pts_time", "-of", "default=nw=1:nk=1", path }),
            "0.000000\n1.000000\n2.000000\n3.000000\n4.000000\n5.000000\n");
    }

    // Both batches are done with their segments.
    EXPECT_EQ(rows.texts("SELECT b.status || ' ' || s.segment_path FROM analysis_batches b "
                         "JOIN analysis_batch_segments s ON s.batch_id = b.id ORDER BY b.start_at"),
        (std::vector<std::string> { "done " + backlog, "done " + fresh }));

    // The issue's activities joined the stored context; the release notes a new one; all have sessions.
    EXPECT_EQ(rows.texts("SELECT text FROM activities WHERE context_id = 1 AND id > 1 ORDER BY start_at"),
        (std::vector<std::string> { "Fixing the QRV-7 build", "Fixing the QRV-7 build" }));
    const auto notes = rows.texts("SELECT c.name FROM activities a JOIN contexts c ON c.id = a.context_id "
                                  "WHERE a.text = 'Writing the release notes' AND c.id != 1");
    EXPECT_EQ(notes, (std::vector<std::string> { "Release notes", "Release notes" }));
    EXPECT_EQ(rows.value("SELECT COUNT(*) FROM activities WHERE session_id IS NULL OR session_id NOT IN "
                         "(SELECT id FROM sessions)"),
        0);
    EXPECT_GE(rows.value("SELECT COUNT(DISTINCT context_id) FROM sessions"), 2);

    // The launch consolidated after the backlog and reflected the earlier day into the memory.
    EXPECT_TRUE(rows.store->lastConsolidation());
    const auto memory = rows.store->aiMemory();
    EXPECT_EQ(memory.general, std::vector<std::string> { "Works on QRV issues" });

    // One usage row per model call, in the order of the chain runs; the log requests carry
    // their screens as JPEGs at most 720 high.
    const auto requests = server.requests();
    std::vector<std::string> asked;
    for (const auto& request : requests) {
        if (request.method != "POST")
            continue;
        const Json body = parseJson(request.body);
        asked.push_back(body.at("model").get<std::string>().substr(6));
        if (asked.back() != "logActivity")
            continue;
        const auto images = chatInput(body).images;
        EXPECT_FALSE(images.empty());
        for (const auto& image : images) {
            EXPECT_GT(jpegHeight(image), 0);
            EXPECT_LE(jpegHeight(image), 720);
        }
    }
    EXPECT_EQ(rows.texts("SELECT task FROM model_calls WHERE succeeded = 1 ORDER BY id"), asked);
    EXPECT_EQ(rows.value("SELECT COUNT(*) FROM model_calls"), static_cast<std::int64_t>(asked.size()));
    EXPECT_TRUE(containsInOrder(asked,
        { "logActivity", "link", "split", "consolidate", "memory", "logActivity", "link", "split" }))
        << testing::PrintToString(asked);

    // The custom rule's rejected key is the helper's failure for the app to show.
    connections->loadHelperFailures();
    const auto failures = connections->helperFailureMessages();
    EXPECT_TRUE(failures.contains(customRule)) << testing::PrintToString(failures);
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(std::ranges::any_of(requests, [](const LoopbackHttpServer::Request& request) {
        return request.header("Authorization") == std::optional<std::string>("Bearer sk-revoked");
    }));
}

} // namespace
} // namespace quorvel
