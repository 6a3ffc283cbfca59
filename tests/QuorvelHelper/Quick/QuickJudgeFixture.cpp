#include "tests/QuorvelHelper/Quick/QuickJudgeFixture.hpp"

#include <fstream>

#include "ContextStorage/ContextStore.hpp"
#include "Foundation/Json.hpp"
#include "tests/support/Coroutines.hpp"

namespace quorvel::test {

QuickJudgeTest::QuickJudgeTest()
{
    judgmentLog = std::make_shared<QuickJudgmentLog>("org.example.quorvel.helper", folder / "support");
}

QuickJudgeTest::~QuickJudgeTest()
{
    for (const auto& gate : gates)
        gate.resume();
    if (judge)
        test::runUntilDone(context, judge->stop());
    settle();
}

QuickJudge::Environment QuickJudgeTest::environment()
{
    QuickJudge::Environment made;
    made.executor = context.get_executor();
    made.store = store;
    made.clock = clock;
    made.runTimes = runTimes;
    made.recognizer = recognizer;
    made.judgmentLog = judgmentLog;
    made.answer = [this](QuickJudge::ModelQuestion question) -> boost::asio::awaitable<RuleAnswer> {
        questions.push_back(question);
        if (gated)
            co_await awaitOneShot<void>([this](OneShot<void> shot) { gates.push_back(std::move(shot)); });
        if (failure)
            std::rethrow_exception(failure);
        co_return answer;
    };
    made.modelsReady = [this](std::vector<std::string> rules) -> boost::asio::awaitable<bool> {
        co_return std::ranges::none_of(rules, [&](const std::string& rule) { return unready.contains(rule); });
    };
    made.assignment = [](std::string) -> boost::asio::awaitable<std::optional<QuickJudge::AssignedModel>> {
        co_return QuickJudge::AssignedModel { "small-model", "low" };
    };
    made.runStarted = [this](std::string rule) -> boost::asio::awaitable<void> {
        started.push_back(rule);
        co_return;
    };
    made.runFinished = [this](std::string rule) -> boost::asio::awaitable<void> {
        finished.push_back(rule);
        co_return;
    };
    made.hasPendingRecording = []() -> boost::asio::awaitable<bool> { co_return false; };
    made.captureInterval = [this] { return captureInterval; };
    made.recordingOn = [this] { return recordingOn; };
    made.autoCloseSeconds = [] { return 600.0; };
    made.appName = [](const std::string& bundleID) -> std::optional<std::string> {
        if (bundleID == "org.example.editor")
            return "Editor";
        return std::nullopt;
    };
    made.calendar = [] { return AppCalendar("en_US", "UTC"); };
    made.language = [] { return AppLanguage::Resolved::english; };
    return made;
}

std::shared_ptr<QuickJudge> QuickJudgeTest::makeJudge(std::vector<ContextRule> rules)
{
    if (judge)
        test::runUntilDone(context, judge->stop());
    judge = QuickJudge::make(environment());
    configure(std::move(rules));
    return judge;
}

void QuickJudgeTest::configure(std::vector<ContextRule> rules)
{
    test::runUntilDone(context, judge->configure(std::move(rules)));
}

QuickJudge::Request QuickJudgeTest::frame(double seconds, std::string bundleID, std::string title, int shade)
{
    auto image = std::make_shared<PixelImage>(128, 72);
    for (std::size_t index = 0; index < image->bgra.size(); index += 4) {
        image->bgra[index] = image->bgra[index + 1] = image->bgra[index + 2] = static_cast<std::uint8_t>(shade);
        image->bgra[index + 3] = 255;
    }
    QuickJudge::Request request;
    request.time = start.adding(seconds);
    request.bundleID = std::move(bundleID);
    request.isInDock = true;
    request.title = std::move(title);
    request.image = QuickScreenshot(std::move(image));
    request.imageTime = request.time;
    return request;
}

void QuickJudgeTest::submit(QuickJudge::Request request)
{
    test::runUntilDone(context, judge->submit(std::move(request)));
    settle();
}

void QuickJudgeTest::advance(double seconds)
{
    clock->advance(seconds);
    settle();
}

void QuickJudgeTest::settle()
{
    // Until the judge has been idle for a few rounds (a judgment waiting on a gate never is).
    int idleRounds = 0;
    for (int round = 0; round < 250 && idleRounds < 5; ++round) {
        test::runReady(context);
        context.run_for(std::chrono::milliseconds(2));
        idleRounds = judge && state().isJudging ? 0 : idleRounds + 1;
    }
}

QuickJudge::State QuickJudgeTest::state()
{
    return test::runUntilDone(context, judge->state());
}

std::int64_t QuickJudgeTest::count(const std::string& sql)
{
    return db->query(sql, {}, [](const SQLiteConnection::Row& row) { return row.int64(0); }).at(0);
}

std::vector<std::string> QuickJudgeTest::askedRules() const
{
    std::vector<std::string> rules;
    for (const auto& question : questions)
        rules.push_back(question.rule);
    return rules;
}

ContextRule QuickJudgeTest::screenRule(std::string id, std::vector<RuleTrigger> triggers, RuleHold hold, std::string prompt)
{
    ContextRule rule;
    rule.id = std::move(id);
    rule.name = rule.id;
    rule.triggers = std::move(triggers);
    rule.hold = hold;
    rule.prompt = std::move(prompt);
    return rule;
}

RuleTrigger QuickJudgeTest::screenTrigger(std::vector<RuleScreenPart> parts, std::vector<RuleFilter> filters)
{
    RuleTrigger trigger;
    trigger.kind = RuleTriggerKind::screenChanged;
    trigger.parts = std::move(parts);
    trigger.filters = std::move(filters);
    return trigger;
}

std::vector<QuickJudgmentRecord> QuickJudgeTest::logRecords() const
{
    std::vector<QuickJudgmentRecord> records;
    if (!std::filesystem::exists(judgmentLog->folder()))
        return records;
    for (const auto& entry : std::filesystem::directory_iterator(judgmentLog->folder())) {
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);)
            records.push_back(QuickJudgmentRecord::fromJson(parseJson(line)));
    }
    return records;
}

} // namespace quorvel::test
