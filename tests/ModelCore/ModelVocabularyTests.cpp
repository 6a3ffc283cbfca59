#include "Foundation/Json.hpp"
#include "ModelCore/CodexRunner.hpp"
#include "ModelCore/ConnectionStatus.hpp"
#include "ModelCore/Effort.hpp"
#include "ModelCore/ModelFailure.hpp"
#include "ModelCore/ModelInfo.hpp"
#include "ModelCore/ModelKind.hpp"
#include "ModelCore/ModelTask.hpp"
#include "ModelCore/UsageRule.hpp"

#include <map>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Code = ModelFailure::Code;

TEST(ModelKind, RawValuesAreCaseSensitiveAndKeepDeclarationOrder)
{
    EXPECT_EQ(fromRawValue<ModelKind>("openAI"), ModelKind::openAI);
    EXPECT_EQ(fromRawValue<ModelKind>("openai"), std::nullopt);
    EXPECT_EQ(fromRawValue<ModelKind>("OpenAI"), std::nullopt);
    for (const auto kind : allCases<ModelKind>())
        EXPECT_EQ(fromRawValue<ModelKind>(rawValue(kind)), kind);
    EXPECT_EQ(rawValue(allCases<ModelKind>().front()), "codex");
    EXPECT_EQ(rawValue(allCases<ModelKind>().back()), "compatible");
}

TEST(ModelKind, TitlesNamesAndKeyPages)
{
    EXPECT_EQ(title(ModelKind::codex), LocalizedText::key("modelKindCodexTitle"));
    EXPECT_EQ(title(ModelKind::anthropic), LocalizedText::verbatim("Anthropic API"));
    EXPECT_EQ(shortName(ModelKind::compatible), LocalizedText::key("modelKindCompatibleShortName"));
    EXPECT_EQ(shortName(ModelKind::openRouter), LocalizedText::verbatim("OpenRouter"));
    for (const auto kind : allCases<ModelKind>()) {
        const bool hasPage = kind != ModelKind::codex && kind != ModelKind::compatible;
        EXPECT_EQ(keyPage(kind).has_value(), hasPage) << rawValue(kind);
        if (hasPage) {
            EXPECT_EQ(keyPage(kind)->scheme(), "https");
        }
    }
    EXPECT_TRUE(isCompatible(ModelKind::compatible));
    EXPECT_FALSE(isCompatible(ModelKind::openAI));
}

TEST(Effort, RawValuesAndTitles)
{
    EXPECT_EQ(fromRawValue<Effort>("xhigh"), Effort::xhigh);
    EXPECT_EQ(fromRawValue<Effort>("High"), std::nullopt);
    EXPECT_EQ(titleOrDefault(std::nullopt), LocalizedText::key("effortDefault"));
    EXPECT_EQ(titleOrDefault(Effort::max), LocalizedText::key("effortMax"));
}

TEST(ModelTask, TableOfTasks)
{
    struct Row {
        ModelTask task;
        const char* raw;
        bool images;
        Effort preferred;
        int limit;
        std::vector<std::chrono::seconds> retries;
    };
    using std::chrono::seconds;
    const std::vector<seconds> usual { seconds(30), seconds(120) };
    const Row rows[] = {
        { ModelTask::quick, "quick", true, Effort::high, 120, {} },
        { ModelTask::logActivity, "logActivity", true, Effort::low, 300, usual },
        { ModelTask::link, "link", false, Effort::high, 600, usual },
        { ModelTask::split, "split", false, Effort::high, 600, usual },
        { ModelTask::consolidate, "consolidate", false, Effort::high, 600, usual },
        { ModelTask::memory, "memory", false, Effort::high, 600, usual },
    };
    ASSERT_EQ(std::size(rows), allCases<ModelTask>().size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        EXPECT_EQ(allCases<ModelTask>()[i], row.task);
        EXPECT_EQ(rawValue(row.task), row.raw);
        EXPECT_EQ(fromRawValue<ModelTask>(row.raw), row.task);
        EXPECT_EQ(sendsImages(row.task), row.images) << row.raw;
        EXPECT_EQ(preferredEffort(row.task), row.preferred) << row.raw;
        EXPECT_EQ(timeLimit(row.task), seconds(row.limit)) << row.raw;
        EXPECT_EQ(retryDelays(row.task), row.retries) << row.raw;
    }
    EXPECT_EQ(fromRawValue<ModelTask>("Quick"), std::nullopt);
}

TEST(ModelTask, FillMissingMemoryCopiesConsolidateOnlyWhenMemoryIsMissing)
{
    using Map = std::map<std::string, int>;
    EXPECT_EQ(fillMissingMemory(Map { { "consolidate", 1 } }), (Map { { "consolidate", 1 }, { "memory", 1 } }));
    EXPECT_EQ(fillMissingMemory(Map { { "consolidate", 1 }, { "memory", 2 } }),
        (Map { { "consolidate", 1 }, { "memory", 2 } }));
    EXPECT_EQ(fillMissingMemory(Map { { "quick", 3 } }), (Map { { "quick", 3 } }));
}

TEST(UsageRule, CustomRulesAreOneGroup)
{
    EXPECT_EQ(UsageRule::fromTask("quick"), UsageRule::builtIn(ModelTask::quick));
    EXPECT_EQ(UsageRule::fromTask("my-rule"), UsageRule::fromTask("another"));
    EXPECT_TRUE(UsageRule::fromTask("Quick").isCustom());
    EXPECT_NE(UsageRule::builtIn(ModelTask::link), UsageRule::builtIn(ModelTask::split));
    EXPECT_EQ(std::hash<UsageRule>()(UsageRule::fromTask("a")), std::hash<UsageRule>()(UsageRule::custom()));

    const auto all = UsageRule::allCases();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front(), UsageRule::builtIn(ModelTask::quick));
    EXPECT_TRUE(all.back().isCustom());
    EXPECT_EQ(all.back().title(), LocalizedText::key("usageCustomRules"));
    EXPECT_EQ(all[1].title(), LocalizedText::key("modelTaskLogActivityTitle"));
}

TEST(ModelInfo, MatchesTrimsSpacesAndTabsAndIgnoresCase)
{
    const ModelInfo model { "gpt-5-mini", "Mini Model", {} };
    EXPECT_TRUE(model.matches("  "));
    EXPECT_TRUE(model.matches("\tGPT-5"));
    EXPECT_TRUE(model.matches("mini m"));
    EXPECT_FALSE(model.matches("mini\n"));
    EXPECT_FALSE(model.matches("claude"));

    // Beyond ASCII: full case folding of canonically equivalent texts.
    const ModelInfo german { "strasse-1", "Große Straße", {} };
    EXPECT_TRUE(german.matches("STRASSE"));
    EXPECT_TRUE(german.matches("GROSSE"));
    const ModelInfo accented { "e", "Caf\u00C9 Model", {} };
    EXPECT_TRUE(accented.matches("cafe\u0301"));
}

TEST(LocalizedText, ResolvesKeysWithTheirArgumentsInTheLanguage)
{
    EXPECT_EQ(message(CodexProblem::notLoggedIn).resolved(AppLanguage::Resolved::korean),
        "codex 명령줄 도구에 로그인되어 있지 않습니다. 터미널에서 \"codex login\"을 실행한 뒤 다시 확인하세요.");
    EXPECT_EQ(message(CodexProblem::notFound).resolved(AppLanguage::Resolved::english),
        "The codex command-line tool was not found. Install it, then check again.");
    EXPECT_EQ(message(CodexProblem::cannotRun).resolved(AppLanguage::Resolved::english),
        "The codex command-line tool is installed but could not be run. Run \"codex --version\" in a terminal to see "
        "why, then check again.");
    EXPECT_EQ(LocalizedText::verbatim("as is").resolved(AppLanguage::Resolved::korean), "as is");
    const auto title = LocalizedText::key("usageDayTitle",
        { LocalizedText::verbatim("3"), LocalizedText::verbatim("7"), LocalizedText::verbatim("Sat") });
    EXPECT_NE(title.resolved(AppLanguage::Resolved::english).find("3"), std::string::npos);
    EXPECT_EQ(LocalizedText::key("noSuchKeyAnywhere").resolved(AppLanguage::Resolved::english), "noSuchKeyAnywhere");
}

TEST(ModelInfo, JsonRoundTripWritesAbsentEffortsAsNull)
{
    const ModelInfo model { "models/gemini-2.5-pro", "Gemini", { std::nullopt, Effort::low, Effort::high } };
    const Json json = model.json();
    EXPECT_EQ(canonicalJson(json), R"({"efforts":[null,"low","high"],"id":"models/gemini-2.5-pro","name":"Gemini"})");
    EXPECT_EQ(ModelInfo::fromJson(json), model);

    EXPECT_THROW(ModelInfo::fromJson(parseJson(R"({"id":"a","name":"b"})")), JsonError);
    EXPECT_THROW(ModelInfo::fromJson(parseJson(R"({"id":"a","name":"b","efforts":["huge"]})")), JsonError);
    EXPECT_THROW(ModelInfo::fromJson(parseJson(R"({"id":"a","efforts":[]})")), JsonError);
}

TEST(ModelFailure, MessagesFlagsAndConnectionStatus)
{
    struct Row {
        Code code;
        const char* key;
        bool retryable;
        bool concernsConnection;
        ConnectionStatus status;
    };
    const Row rows[] = {
        { Code::rejected, "modelFailureRejected", false, false, ConnectionStatus::unreachable },
        { Code::connectionMissing, "modelFailureConnectionMissing", false, false, ConnectionStatus::unreachable },
        { Code::codexNotFound, "modelFailureCodexNotFound", false, true, ConnectionStatus::codexNotFound },
        { Code::codexCannotRun, "modelFailureCodexCannotRun", false, true, ConnectionStatus::codexCannotRun },
        { Code::codexNotLoggedIn, "modelFailureCodexNotLoggedIn", false, true, ConnectionStatus::codexNotLoggedIn },
        { Code::keyRejected, "modelFailureKeyRejected", false, true, ConnectionStatus::keyRejected },
        { Code::unreachable, "modelFailureUnreachable", true, true, ConnectionStatus::unreachable },
        { Code::timedOut, "modelFailureTimedOut", true, false, ConnectionStatus::unreachable },
        { Code::rateLimited, "modelFailureRateLimited", true, false, ConnectionStatus::unreachable },
        { Code::serverError, "modelFailureServerError", true, false, ConnectionStatus::unreachable },
        { Code::malformedResponse, "modelFailureMalformedResponse", true, false, ConnectionStatus::unreachable },
        { Code::codexFailed, "modelFailureCodexFailed", true, true, ConnectionStatus::unreachable },
    };
    for (const auto& row : rows) {
        const ModelFailure failure(row.code);
        EXPECT_EQ(failure.message(), LocalizedText::key(row.key)) << row.key;
        EXPECT_EQ(failure.isRetryable(), row.retryable) << row.key;
        EXPECT_EQ(failure.concernsConnection(), row.concernsConnection) << row.key;
        EXPECT_EQ(connectionStatus(failure), row.status) << row.key;
    }
}

TEST(ModelFailure, RejectedCarriesItsReason)
{
    const auto withReason = ModelFailure::rejected(LocalizedText::verbatim("model not found"));
    EXPECT_EQ(withReason.message(),
        LocalizedText::key("modelFailureRejectedDetail", { LocalizedText::verbatim("model not found") }));
    EXPECT_EQ(
        ModelFailure::rejected(LocalizedText::verbatim("")).message(), LocalizedText::key("modelFailureRejected"));
    EXPECT_EQ(ModelFailure::rejected(LocalizedText::verbatim("")), ModelFailure(Code::rejected));
    EXPECT_NE(withReason, ModelFailure::rejected(LocalizedText::verbatim("other")));
    EXPECT_NE(ModelFailure(Code::timedOut), ModelFailure(Code::unreachable));
    EXPECT_EQ(title(ConnectionStatus::keyRejected), LocalizedText::key("connectionStatusKeyRejected"));
}

} // namespace
} // namespace quorvel
