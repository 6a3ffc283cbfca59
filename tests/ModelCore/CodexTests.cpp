#include "ModelCore/CodexArguments.hpp"
#include "ModelCore/CodexCatalog.hpp"
#include "ModelCore/CodexEvents.hpp"
#include "ModelCore/ModelFailure.hpp"

#include <gtest/gtest.h>

#include "tests/ModelCore/NoEffort.hpp"

namespace quorvel {
namespace {

using test::none;
const std::vector<std::string> fixedArguments {
    "exec",
    "--json",
    "--skip-git-repo-check",
    "--ephemeral",
    "--ignore-user-config",
    "-s",
    "read-only",
    "-m",
    "gpt-5",
    "-c",
    "web_search=disabled",
    "--disable",
    "shell_tool",
    "--disable",
    "unified_exec",
    "--disable",
    "apps",
    "--disable",
    "plugins",
    "--disable",
    "browser_use",
    "--disable",
    "computer_use",
    "-c",
    "skills.include_instructions=false",
    "-c",
    "skills.bundled.enabled=false",
    "-c",
    "features.multi_agent=false",
    "-c",
    "features.memories=false",
    "-c",
    "features.image_generation=false",
    "-c",
    "features.goals=false",
    "-c",
    "model_instructions_file=\"/run/x/instructions.md\"",
    "--output-schema",
    "/run/x/schema.json",
    "-o",
    "/run/x/output.json",
};

std::vector<std::string> with(std::initializer_list<std::string> tail)
{
    auto arguments = fixedArguments;
    arguments.insert(arguments.end(), tail);
    return arguments;
}

TEST(CodexArguments, FixedArgumentsThenEffortImagesAndStandardInput)
{
    ASSERT_EQ(fixedArguments.size(), 41u);
    const auto plain = CodexArguments::exec(
        "gpt-5", std::nullopt, "/run/x/schema.json", "/run/x/output.json", "/run/x/instructions.md", {});
    EXPECT_EQ(plain, with({ "--", "-" }));
    EXPECT_EQ(plain.size(), 43u);

    const auto full = CodexArguments::exec("gpt-5", Effort::high, "/run/x/schema.json", "/run/x/output.json",
        "/run/x/instructions.md", { "/run/x/a b.jpg", "/run/x/2.jpg" });
    EXPECT_EQ(full,
        with({ "-c", "model_reasoning_effort=high", "--image", "/run/x/a b.jpg", "--image", "/run/x/2.jpg", "--",
            "-" }));
    EXPECT_EQ(CodexArguments::exec(
                  "gpt-5", Effort::xhigh, "/run/x/schema.json", "/run/x/output.json", "/run/x/instructions.md", {})[42],
        "model_reasoning_effort=xhigh");
}

TEST(CodexArguments, QuotingDoublesBackslashesBeforeEscapingQuotes)
{
    EXPECT_EQ(CodexArguments::quoted("/tmp/plain"), "\"/tmp/plain\"");
    EXPECT_EQ(CodexArguments::quoted(R"(/tmp/a"b\c)"), R"("/tmp/a\"b\\c")");
    EXPECT_EQ(CodexArguments::quoted(R"(\")"), R"("\\\"")");
    const auto arguments = CodexArguments::exec("m", std::nullopt, "s", "o", R"(/tmp/we"ird\dir/i.md)", {});
    EXPECT_EQ(arguments[36], R"(model_instructions_file="/tmp/we\"ird\\dir/i.md")");
}

TEST(CodexCatalog, ListedEntriesBecomeModels)
{
    const auto models = CodexCatalog::models(byteView(R"({"models":[
        {"slug":"gpt-5","display_name":"GPT-5","visibility":"list",
         "supported_reasoning_levels":[{"effort":"high","description":"x"},{"effort":"low"},{"effort":"high"},{"effort":"turbo"}]},
        {"slug":"hidden","visibility":"hide"},
        {"slug":"no-visibility"},
        {"slug":"LIST","visibility":"List"},
        {"slug":"bare","visibility":"list","supported_reasoning_levels":[]},
        {"slug":"camel","displayName":"","visibility":"list"}
    ],"etag":"1"})"));
    EXPECT_EQ(models,
        (std::vector<ModelInfo> {
            { "gpt-5", "GPT-5", { Effort::low, Effort::high } },
            { "bare", "bare", { none } },
            { "camel", "", { none } },
        }));
}

TEST(CodexCatalog, UndecodableCatalogFailsAsAWhole)
{
    for (const char* document : { "", "{}", R"({"models":{}})", R"({"models":[{"visibility":"list"}]})",
             R"({"models":[{"slug":"a","visibility":"list","supported_reasoning_levels":[{}]}]})",
             R"({"models":[{"slug":"a","visibility":3}]})" }) {
        try {
            CodexCatalog::models(byteView(document));
            ADD_FAILURE() << document;
        } catch (const ModelFailure& failure) {
            EXPECT_EQ(failure.code(), ModelFailure::Code::malformedResponse) << document;
        }
    }
}

TEST(CodexEvents, LastCompletedTurnWins)
{
    const auto stream = std::string(R"({"type":"thread.started"})") + "\n"
        + R"({"type":"turn.completed","usage":{"input_tokens":10,"cached_input_tokens":4,"output_tokens":2}})" + "\n"
        + "not json\n\n" + R"({"type":"turn.completed"})" + "\n"
        + R"({"type":"turn.completed","usage":{"input_tokens":120}})" + "\r\n"
        + R"({"type":"turn.completed","usage":{"input_tokens":"many"}})";
    EXPECT_EQ(CodexEvents::usage(byteView(stream)), (TokenUsage { 120, 0, 0 }));

    const auto earlierKept = std::string(R"({"type":"turn.completed","usage":{"output_tokens":7}})") + "\n"
        + R"({"type":"turn.completed"})";
    EXPECT_EQ(CodexEvents::usage(byteView(earlierKept)), (TokenUsage { 0, 0, 7 }));

    EXPECT_EQ(CodexEvents::usage(byteView("")), std::nullopt);
    EXPECT_EQ(CodexEvents::usage(byteView(R"({"type":"item.completed","usage":{"input_tokens":1}})")), std::nullopt);
    EXPECT_EQ(CodexEvents::usage(byteView(R"({"type":"Turn.Completed","usage":{}})")), std::nullopt);
}

} // namespace
} // namespace quorvel
