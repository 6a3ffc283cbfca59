#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Rules/RuleDefaultPrompts.hpp"
#include "ContextCore/Rules/RuleRequest.hpp"
#include "Foundation/Json.hpp"
#include "tests/support/NodeTool.hpp"
#include "tests/support/TemporaryDirectory.hpp"

#include <fstream>
#include <set>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using Resolved = AppLanguage::Resolved;
using enum RuleAction;

const char* const memoryInstructions = R"text(PROMPT

Answer with one list for each of these actions:
- write_memory: one item with the whole memory written out again. Write the name in apps and the domain in sites exactly as the app names and site domains appear in the input. Write the name in projects exactly as the project's name, with one note per project. A project note is within 700 characters, and a site or app note within 300 characters. apps has at most 25 items, sites at most 60, and general at most 8 (this user's decision criteria that are not tied to one app, site, or project, also concrete). Write note and general in English.
- Each list can have several items unless its description says otherwise. Leave a list empty when its action does not apply. Fields that do not apply are empty strings.
- Write every name, about, latest, text, note, and reason in English.
- Do not write addresses, passwords, verification codes, or bank account, card, or phone numbers.
- Do not run commands or use tools. Everything you need is in this message.)text";

const char* const memorySchema
    = R"json({"type":"object","additionalProperties":false,"required":["write_memory"],"properties":{"write_memory":{"type":"array","items":{"type":"object","additionalProperties":false,"required":["projects","apps","sites","general"],"properties":{"projects":{"type":"array","items":{"type":"object","additionalProperties":false,"required":["name","note"],"properties":{"name":{"type":"string"},"note":{"type":"string"}}}},"apps":{"type":"array","items":{"type":"object","additionalProperties":false,"required":["name","note"],"properties":{"name":{"type":"string"},"note":{"type":"string"}}}},"sites":{"type":"array","items":{"type":"object","additionalProperties":false,"required":["domain","note"],"properties":{"domain":{"type":"string"},"note":{"type":"string"}}}},"general":{"type":"array","items":{"type":"string"}}}}}}})json";

const char* const emptySchema = R"({"type":"object","additionalProperties":false,"required":[],"properties":{}})";

std::vector<std::string> instructionLines(const std::string& instructions)
{
    std::vector<std::string> lines;
    std::size_t start = instructions.find("\n\nAnswer with one list for each of these actions:\n") + 2;
    while (start <= instructions.size()) {
        const auto end = instructions.find('\n', start);
        lines.push_back(instructions.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

TEST(RuleRequest, ReproducesTheMemoryRequest)
{
    const std::vector actions { writeMemory };
    EXPECT_EQ(RuleRequest::instructions("\n  PROMPT \n\n", RuleTarget::day, actions, Resolved::english, false),
        memoryInstructions);
    EXPECT_EQ(RuleRequest::schema(RuleTarget::day, actions), memorySchema);
}

TEST(RuleRequest, WithoutListedActionsOnlyTheClosingLinesFollowTheHeader)
{
    const std::vector actions { close, guess };
    EXPECT_EQ(RuleRequest::schema(RuleTarget::unsessioned, actions), emptySchema);
    EXPECT_EQ(RuleRequest::schema(RuleTarget::day, {}), emptySchema);
    const auto text
        = RuleRequest::instructions("Do {{close}}.", RuleTarget::unsessioned, actions, Resolved::korean, false);
    EXPECT_EQ(text,
        "Do close.\n\nAnswer with one list for each of these actions:\n"
        "- Each list can have several items unless its description says otherwise. Leave a list empty when its action "
        "does not apply. "
        "Fields that do not apply are empty strings.\n"
        "- Write every name, about, latest, text, note, and reason in Korean.\n"
        "- Do not write addresses, passwords, verification codes, or bank account, card, or phone numbers.\n"
        "- Do not run commands or use tools. Everything you need is in this message.");
}

TEST(RuleRequest, ListsAllowedActionsInThePromptsOrder)
{
    const std::vector actions { merge, close, guess, attach };
    const auto schema = parseJson(RuleRequest::schema(RuleTarget::screen, actions));
    EXPECT_EQ(schema["required"], Json::array({ "merge", "guess", "attach" }));
    std::vector<std::string> properties;
    for (const auto& [name, value] : schema["properties"].items())
        properties.push_back(name);
    EXPECT_EQ(std::set(properties.begin(), properties.end()), (std::set<std::string> { "merge", "guess", "attach" }));
    const auto text = RuleRequest::schema(RuleTarget::screen, actions);
    EXPECT_LT(text.find(R"("merge":)"), text.find(R"("guess":)"));
    EXPECT_LT(text.find(R"("guess":)"), text.find(R"("attach":)"));

    const auto lines
        = instructionLines(RuleRequest::instructions("p", RuleTarget::screen, actions, Resolved::english, false));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(lines[1].starts_with("- merge: keep_id is the id of the context that stays"));
    EXPECT_TRUE(lines[2].starts_with("- guess: exactly one item."));
    EXPECT_TRUE(lines[3].starts_with("- attach: at most one item."));

    const std::vector newActivities { guess, merge, attach };
    EXPECT_EQ(parseJson(RuleRequest::schema(RuleTarget::newActivities, newActivities))["required"],
        Json::array({ "attach" }));
}

TEST(RuleRequest, CreateOnTheScreenHasFourWordings)
{
    struct Case {
        std::vector<RuleAction> actions;
        const char* start;
        bool stage;
    };
    const Case cases[] = {
        { { create, guess, attach },
            "- create: at most one item for a new context: new_key \"n1\", productivity, stage, name, and about. "
            "If attach is empty, the screen goes to this context. stage is \"subject\"",
            true },
        { { create, guess },
            "- create: at most one item for a new context: new_key \"n1\", productivity, stage, name, and about. The "
            "screen goes to this context. stage is",
            true },
        { { attach, create },
            "- create: at most one item for a new context: new_key \"n1\", productivity, name, and about. If attach is "
            "empty, the screen goes to this context. A context's productivity",
            false },
        { { create },
            "- create: at most one item for a new context: new_key \"n1\", productivity, name, and about. The screen "
            "goes to this context. A context's productivity",
            false },
    };
    for (const auto& c : cases) {
        const auto text = RuleRequest::instructions("p", RuleTarget::screen, c.actions, Resolved::english, false);
        EXPECT_NE(text.find(c.start), std::string::npos) << text;
        const auto item
            = parseJson(RuleRequest::schema(RuleTarget::screen, c.actions))["properties"]["create"]["items"];
        EXPECT_EQ(item["required"].size(), c.stage ? 5u : 4u);
        EXPECT_EQ(item["properties"].contains("stage"), c.stage);
    }
}

TEST(RuleRequest, MemoryLineOnlyWithMemory)
{
    const std::vector actions { attach };
    const auto without = RuleRequest::instructions("p", RuleTarget::newActivities, actions, Resolved::english, false);
    const auto with = RuleRequest::instructions("p", RuleTarget::newActivities, actions, Resolved::english, true);
    EXPECT_EQ(without.find("'Memory'"), std::string::npos);
    EXPECT_NE(
        with.find(
            "in English.\n- 'Memory' is what has been learned about apps, sites, and projects from past records and "
            "the "
            "user's corrections. Use it as evidence for deciding productivity and project.\n- Do not write addresses"),
        std::string::npos);
    EXPECT_NE(without.find("in English.\n- Do not write addresses"), std::string::npos);
}

TEST(RuleRequest, TrimsThePromptButKeepsItsInnerWhiteSpace)
{
    const std::vector actions { log };
    const auto text = RuleRequest::instructions(
        "\n\n \tFirst {{ log }}\n\n  second\t\n \n", RuleTarget::recording, actions, Resolved::english, false);
    EXPECT_TRUE(text.starts_with("First log\n\n  second\n\nAnswer with one list")) << text;
}

TEST(RuleRequest, KoreanRequestsChangeOnlyTheLanguageWordingAndExamples)
{
    const std::vector<RuleAction> all { attach, create, setLatest, setReturn, setProject, close, merge, rename, move,
        log, RuleAction::split, writeMemory, guess };
    for (const auto target : allCases<RuleTarget>()) {
        const auto english = instructionLines(RuleRequest::instructions("p", target, all, Resolved::english, true));
        const auto korean = instructionLines(RuleRequest::instructions("p", target, all, Resolved::korean, true));
        ASSERT_EQ(english.size(), korean.size());
        for (std::size_t index = 0; index < english.size(); ++index) {
            if (english[index].find("English") == std::string::npos
                && english[index].find("latest is the last step") == std::string::npos) {
                EXPECT_EQ(english[index], korean[index]);
            } else {
                EXPECT_NE(english[index], korean[index]);
                EXPECT_EQ(korean[index].find("English"), std::string::npos) << korean[index];
            }
        }
    }
    const std::vector splitOnly { RuleAction::split };
    const auto korean = RuleRequest::instructions("p", RuleTarget::unsessioned, splitOnly, Resolved::korean, false);
    EXPECT_NE(korean.find("(a short Korean phrase with the actual subject's name); if continue, an empty string."),
        std::string::npos);
    EXPECT_NE(korean.find("continued, an empty string. reason is one Korean sentence.\n"), std::string::npos);
    const std::vector logOnly { log };
    const auto log = RuleRequest::instructions("p", RuleTarget::recording, logOnly, Resolved::korean, false);
    EXPECT_NE(log.find("which panels are open or closed. Korean: the memo style ending in \"~함\""), std::string::npos);
    EXPECT_NE(log.find("터미널의 Claude Code에서 WEB-142 결제 오류 수정 계획 검토함\". When adding drafts or several "
                       "screen changes, append them "
                       "in the same short memo style.\n  - clues: unique identifiers"),
        std::string::npos);
}

TEST(RuleRequest, ProjectAndMergeLinesOfRecentContexts)
{
    const std::vector actions { setProject, merge };
    const auto lines = instructionLines(
        RuleRequest::instructions("p", RuleTarget::recentContexts, actions, Resolved::english, false));
    EXPECT_EQ(lines[1],
        "- set_project: context_id is a context that is not for comparison and whose project_fixed is false. to is the "
        "right project id "
        "(p1, p2…), or \"none\" if it belongs to no project. Write only contexts to change. reason is one English "
        "sentence. "
        "If Projects is \"none\", leave the list empty.");
    EXPECT_TRUE(lines[2].starts_with("- A project is a large piece of work"));
    EXPECT_TRUE(lines[5].ends_with(
        "\"Fix WEB-142 payment error\"), and about is one English sentence stating the goal. For a name you do not "
        "change, write the current name as is. reason is one English sentence."))
        << lines[5];
}

// Every schema a request can carry: each target with all its actions, with each action alone,
// with none, and the screen's create without guess.
std::vector<std::pair<std::string, std::string>> everySchema()
{
    std::vector<std::pair<std::string, std::string>> schemas;
    for (const auto target : allCases<RuleTarget>()) {
        const auto allowed = actions(target);
        const std::string name(rawValue(target));
        schemas.emplace_back(name + "-all", RuleRequest::schema(target, allowed));
        schemas.emplace_back(name + "-none", RuleRequest::schema(target, {}));
        for (const auto action : allowed)
            schemas.emplace_back(
                name + "-" + std::string(rawValue(action)), RuleRequest::schema(target, std::span(&action, 1)));
    }
    const std::vector<RuleAction> createAndAttach { create, attach };
    schemas.emplace_back("screen-create-attach", RuleRequest::schema(RuleTarget::screen, createAndAttach));
    for (const auto rule : allCases<BuiltInRule>()) {
        const auto defaultRule = ContextRule::builtIn(rule, Resolved::english, true);
        const auto target = defaultRule.hasOtherTrigger() ? defaultRule.otherTarget().value() : RuleTarget::screen;
        schemas.emplace_back("default-" + defaultRule.id, RuleRequest::schema(target, defaultRule.actions()));
    }
    return schemas;
}

TEST(RuleRequest, EverySchemaCompilesInAStrictJsonSchemaValidator)
{
    const test::TemporaryDirectory folder;
    std::vector<std::string> files;
    for (const auto& [name, schema] : everySchema()) {
        EXPECT_NO_THROW(parseJson(schema)) << name;
        EXPECT_EQ(schema.find_first_of(" \n"), std::string::npos) << name;
        const auto path = folder / (name + ".json");
        std::ofstream(path) << schema;
        files.push_back(path.string());
    }
    const auto result = test::runNodeTool("compile-json-schemas.mjs", files);
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    EXPECT_NE(result.output.find(std::to_string(files.size()) + " compiled"), std::string::npos) << result.output;
}

TEST(RuleRequest, TheValidatorRejectsASchemaThatIsNotStrict)
{
    const test::TemporaryDirectory folder;
    std::ofstream(folder / "loose.json")
        << R"({"type":"object","required":["a"],"properties":{},"additionalItems":false})";
    const auto result = test::runNodeTool("compile-json-schemas.mjs", { (folder / "loose.json").string() });
    EXPECT_EQ(result.exitStatus, 1) << result.output;
}

} // namespace
} // namespace quorvel
