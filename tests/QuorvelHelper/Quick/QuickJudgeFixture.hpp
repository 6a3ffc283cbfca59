#pragma once

#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContextStorage/ContextStore.hpp"
#include "ContextStorage/QuickJudgmentLog.hpp"
#include "Foundation/OneShot.hpp"
#include "Platform/Media/ScreenTextRecognizer.hpp"
#include "QuorvelHelper/Quick/QuickJudge.hpp"
#include "tests/QuorvelHelper/HelperTestEnvironment.hpp"

#include <gtest/gtest.h>

namespace quorvel::test {

// A recogniser that reads the same text on every screen and counts its calls.
class CountingRecognizer final : public ScreenTextRecognizer {
public:
    using ScreenTextRecognizer::recognize;

    std::string recognize(const GrayPicture&) override
    {
        ++calls;
        return text;
    }

    std::string text;
    int calls = 0;
};

// The quick judge on a virtual clock over a real store file, run by the test's own thread; the
// gateway and the analysis are recorded doubles whose answers the test scripts.
class QuickJudgeTest : public ::testing::Test, protected HelperTestEnvironment {
protected:
    QuickJudgeTest();
    ~QuickJudgeTest() override;

    QuickJudge::Environment environment();
    std::shared_ptr<QuickJudge> makeJudge(std::vector<ContextRule> rules);
    void configure(std::vector<ContextRule> rules);

    // A frame `seconds` after the start of the app's window, its picture a flat gray `shade`.
    static QuickJudge::Request frame(double seconds, std::string bundleID, std::string title = "Window", int shade = 80);
    // Submits and waits until every judgment it started at once has ended.
    void submit(QuickJudge::Request request);
    // Lets `seconds` of boot time pass and runs what became due.
    void advance(double seconds);
    // Runs the judge and the store's replies until nothing moves any more.
    void settle();
    QuickJudge::State state();

    std::int64_t count(const std::string& sql);
    std::vector<std::string> askedRules() const;
    // A custom screen rule with one screen-change trigger per entry of `triggers`.
    static ContextRule screenRule(std::string id, std::vector<RuleTrigger> triggers, RuleHold hold = RuleHold::none,
        std::string prompt = "{{attach}} {{create}}");
    static RuleTrigger screenTrigger(std::vector<RuleScreenPart> parts, std::vector<RuleFilter> filters = {});
    // The log lines of the built-in screen rule so far.
    std::vector<QuickJudgmentRecord> logRecords() const;

    std::shared_ptr<CountingRecognizer> recognizer = std::make_shared<CountingRecognizer>();
    std::shared_ptr<QuickJudgmentLog> judgmentLog;

    // The gateway double.
    std::vector<QuickJudge::ModelQuestion> questions;
    RuleAnswer answer;
    std::exception_ptr failure;
    bool gated = false;
    std::vector<OneShot<void>> gates;
    std::set<std::string> unready;
    // The analysis double.
    std::vector<std::string> started;
    std::vector<std::string> finished;
    // Settings.
    int captureInterval = 10;
    bool recordingOn = true;

    std::shared_ptr<QuickJudge> judge;
};

} // namespace quorvel::test
