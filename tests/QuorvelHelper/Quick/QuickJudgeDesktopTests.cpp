#include <gmock/gmock.h>

#include "ContextCore/Database/SQLiteConnection.hpp"
#include "ContextCore/Rules/BuiltInRule.hpp"
#include "ContextCore/Rules/RuleRequest.hpp"
#include "ContextCore/Rules/RuleSettings.hpp"
#include "ContextStorage/ContextStore.hpp"
#include "Foundation/VirtualClock.hpp"
#include "ModelCore/ModelUsageStore.hpp"
#include "Platform/Settings/SettingsFolder.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11DesktopProbe.hpp"
#include "Platform/X11/X11ScreenCapture.hpp"
#include "QuorvelHelper/Analysis/RuleRunTimes.hpp"
#include "QuorvelHelper/Quick/HelperQuickJudge.hpp"
#include "QuorvelHelper/Analysis/ProjectInputs.hpp"
#include "QuorvelHelper/Recording/FrameRecorder.hpp"
#include "tests/ModelCore/GatewayFixture.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using test::LoopbackHttpServer;

// An OpenAI-compatible server's answer to a screen request: every list of the request's schema
// empty except one new context.
LoopbackHttpServer::Response newContextAnswer(const LoopbackHttpServer::Request& request)
{
    const Json body = parseJson(request.body);
    Json answer = Json::object();
    for (const auto& [key, value] : body["response_format"]["json_schema"]["schema"]["properties"].items())
        answer[key] = Json::array();
    answer["create"] = Json::array({ { { "new_key", "n1" }, { "productivity", "productive" }, { "name", "Meeting notes" },
        { "about", "Notes of the weekly meeting" }, { "stage", "broad" } } });
    const Json reply = { { "choices", Json::array({ { { "message", { { "content", answer.dump() } } }, { "finish_reason", "stop" } } }) },
        { "usage", { { "prompt_tokens", 1200 }, { "completion_tokens", 40 } } } };
    return LoopbackHttpServer::Response::json(200, reply.dump());
}

// The helper's recorder on a desktop of the test's own, handing its frames to the quick judge
// with the default rules, whose model is a compatible server on the loopback interface.
class QuickJudgeDesktopTest : public test::GatewayTest {
protected:
    QuickJudgeDesktopTest()
    {
        UserDefaults::setStandard(standard);
        standard->set("recordingEnabled", SettingsValue(true));
        contextStore = ContextStore::open(support / "quorvel.sqlite", AppNameLookup {},
            { .notifications = center, .settings = standard, .now = [this] { return virtualClock->now(); } });
        usage = ModelUsageStore::open(support / "quorvel.sqlite", { main, nullptr });
    }

    ~QuickJudgeDesktopTest() override
    {
        if (recorder)
            test::runUntilDone(context, recorder->shutdown(), std::chrono::seconds(60));
        if (judge)
            test::runUntilDone(context, judge->stop());
        UserDefaults::setStandard(nullptr);
    }

    void startJudging()
    {
        onMain([this] {
            const Uuid id = *connections->add(
                ModelKind::compatible, "Local", Url::parse(server.url("/v1")), std::string("sk-local"));
            connections->setStatus(ConnectionStatus::connected, id);
            connections->assign(ModelInfo { "test-model", "Test", {} }, id, "quick");
            return true;
        });
        QuickJudge::Environment environment;
        environment.executor = context.get_executor();
        environment.store = contextStore;
        environment.clock = virtualClock;
        environment.runTimes = std::make_shared<RuleRunTimes>();
        connectModelGateway(environment, gateway, connections, main);
        environment.projectInputs = readProjectInputs;
        environment.productivityCorrections = readProductivityCorrections;
        environment.captureInterval = [] { return 10; };
        environment.recordingOn = [] { return true; };
        environment.autoCloseSeconds = [] { return 600.0; };
        environment.appName = [](const std::string&) { return std::nullopt; };
        environment.calendar = [] { return AppCalendar("en_US", "UTC"); };
        environment.language = [] { return AppLanguage::Resolved::english; };
        judge = QuickJudge::make(std::move(environment));
        test::runUntilDone(context, judge->configure(RuleSettings {}.rules(AppLanguage::Resolved::english, true)));

        X11DesktopProbe::Options options;
        options.display = desktop.display();
        FrameStore::Environment frames { support, [](const std::string&) { return std::nullopt; }, openSegmentWriter,
            makeSegmentFrameReader(), virtualClock, true };
        recorder = FrameRecorder::make({ context.get_executor(), context.get_executor(), virtualClock,
                                           std::make_shared<X11DesktopProbe>(options),
                                           std::make_shared<X11ScreenCapture>(desktop.display()), nullptr, nullptr,
                                           std::move(frames) },
            { [judge = judge](FrameRecorder::Request frame) { judge->submitDetached(quickJudgeRequest(frame)); }, {}, {} });
        test::runUntilDone(context, recorder->start());
    }

    // Runs the test's executor until `done` holds.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            test::runReady(context);
            context.run_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::int64_t count(const std::string& sql)
    {
        SQLiteConnection db(support / "quorvel.sqlite");
        return db.query(sql, {}, [](const SQLiteConnection::Row& row) { return row.int64(0); }).at(0);
    }

    test::TemporaryDirectory folder;
    fs::path support = folder / "support";
    std::shared_ptr<NotificationCenter> center = NotificationCenter::make();
    std::shared_ptr<UserDefaults> standard
        = std::make_shared<UserDefaults>(SettingsFolder::open(folder / "settings", center), "co.brenlow.quorvel");
    std::shared_ptr<VirtualClock> virtualClock = std::make_shared<VirtualClock>(Date(1741946400));
    boost::asio::io_context context;
    test::XvfbDesktop desktop;
    std::shared_ptr<ContextStore> contextStore;
    std::shared_ptr<QuickJudge> judge;
    std::shared_ptr<FrameRecorder> recorder;
};

TEST_F(QuickJudgeDesktopTest, ARecordedScreenIsJudgedByTheQuickRulesModelIntoANewContext)
{
    server.setHandler(newContextAnswer);
    const auto notes = desktop.openXterm("Notes", "meeting notes", 100, 100);
    startJudging();
    // The screen rule holds the first frame for the next one of the same window.
    const auto frameCount = [this] { return count("SELECT COUNT(*) FROM frames"); };
    ASSERT_TRUE(pumpUntil([&] { return frameCount() == 1; }));
    virtualClock->advance(10);
    ASSERT_TRUE(pumpUntil([&] { return frameCount() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return count("SELECT COUNT(*) FROM quick_judgments") == 1; }));

    const auto mail = desktop.openXterm("Mail", "inbox", 300, 200);
    virtualClock->advance(10);
    ASSERT_TRUE(pumpUntil([&] { return frameCount() == 3; }));
    test::runUntilDone(context, recorder->shutdown(), std::chrono::seconds(60));

    // The frames and their segment.
    SQLiteConnection db(support / "quorvel.sqlite");
    struct Row {
        std::string segment;
        std::optional<std::string> app;
        std::optional<std::string> title;
    };
    const auto rows = db.query("SELECT f.segment_path, a.bundle_id, w.title FROM frames f LEFT JOIN apps a ON "
                               "a.id = f.app_id LEFT JOIN frame_windows w ON w.frame_id = f.id ORDER BY f.id",
        {}, [](const SQLiteConnection::Row& row) { return Row { row.string(0), row.optionalString(1), row.optionalString(2) }; });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].title, "meeting notes");
    EXPECT_EQ(rows[1].title, "meeting notes");
    EXPECT_EQ(rows[2].title, "inbox");
    X11DesktopProbe::Options options;
    options.display = desktop.display();
    const auto terminal = X11DesktopProbe(options).frontWindow().value().appID;
    ASSERT_TRUE(terminal);
    for (const auto& row : rows)
        EXPECT_EQ(row.app, terminal);
    ASSERT_TRUE(rows[0].segment == rows[2].segment);
    test::Subprocess probe({ { "/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                               "-show_entries", "stream=codec_name,nb_read_frames", "-of", "csv=p=0", rows[0].segment },
        {}, false, true });
    EXPECT_EQ(probe.readLine(), "hevc,3");

    // The request the model got.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const Json body = parseJson(requests[0].body);
    const Json& content = body["messages"][0]["content"];
    std::size_t images = 0;
    std::string text;
    for (const auto& part : content) {
        if (part["type"] == "image_url")
            ++images;
        else
            text = part["text"].get<std::string>();
    }
    EXPECT_GE(images, 1u);
    EXPECT_LE(images, 2u);
    const ContextRule quick = ContextRule::builtIn(BuiltInRule::quick, AppLanguage::Resolved::english, true);
    EXPECT_EQ(text.rfind(RuleRequest::instructions(quick.prompt, RuleTarget::screen, quick.actions(),
                             AppLanguage::Resolved::english, false),
                  0),
        0u);
    EXPECT_EQ(body["response_format"]["json_schema"]["schema"],
        parseJson(RuleRequest::schema(RuleTarget::screen, quick.actions())));

    // The answer in the store, and the call beside it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM quick_judgments j JOIN contexts c ON c.id = j.context_id "
                    "WHERE c.name = 'Meeting notes'"),
        1);
    EXPECT_EQ(count("SELECT prompt_version FROM contexts WHERE name = 'Meeting notes'"), 22);
    EXPECT_EQ(count("SELECT COUNT(*) FROM model_calls"), 1);
}

} // namespace
} // namespace quorvel
