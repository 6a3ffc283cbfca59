#include "ContextCore/Quick/QuickOutput.hpp"
#include "Foundation/Json.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(QuickOutput, PlainOutputHasExactlyTheSevenKeys)
{
    const QuickOutput output { "existing", "c2", "productive", "", "", "p1", false };
    EXPECT_EQ(canonicalJson(output.json()),
        R"({"about":"","context_id":"c2","decision":"existing","name":"","productivity":"productive",)"
        R"("project":"p1","returnable":false})");
    EXPECT_EQ(QuickOutput::fromJson(output.json()), output);
}

TEST(QuickOutput, FullOutputRoundTrips)
{
    QuickOutput output { "new", "", "unproductive", "Music videos", "Watching clips", "", true };
    output.guess = ScreenDecision::Guess { "Video", "Music", "One song", true, { { "s1", 2 } } };
    output.stage = "subject";
    output.moves = std::vector<ScreenDecision::Move> { { "s1", "c1" } };
    output.merges = std::vector<ScreenDecision::Merge> { { "c1", { "c2", "c3" } } };
    output.renames = std::vector<QuickOutput::Rename> { { "c3", "Report", "" } };
    const auto text = canonicalJson(output.json());
    EXPECT_EQ(QuickOutput::fromJson(parseJson(text)), output);
}

TEST(QuickOutput, DecodingRequiresThePlainKeys)
{
    EXPECT_THROW(
        QuickOutput::fromJson(parseJson(
            R"({"decision":"other","context_id":"","productivity":"productive","name":"","about":"","project":""})")),
        JsonError);
    const auto output
        = QuickOutput::fromJson(parseJson(R"({"decision":"other","context_id":"","productivity":"productive",)"
                                          R"("name":"","about":"","project":"","returnable":true,)"
                                          R"("guess":null,"stage":null,"moves":null,"extra":1})"));
    EXPECT_FALSE(output.guess);
    EXPECT_FALSE(output.stage);
    EXPECT_FALSE(output.moves);
    EXPECT_THROW(QuickOutput::fromJson(
                     parseJson(R"({"decision":"other","context_id":"","productivity":"productive",)"
                               R"("name":"","about":"","project":"","returnable":true,"moves":[{"to":"c1"}]})")),
        JsonError);
}

TEST(QuickOutput, FilledFromEachChoice)
{
    ScreenDecision decision;
    decision.projectKey = "p1";
    decision.returnable = false;
    decision.changes = { { .contextKey = "c3", .name = "Report" }, { .contextKey = "c4", .latest = "Reading" } };
    EXPECT_EQ(decision.quickOutput(), (QuickOutput { "other", "", "productive", "", "", "", true }));

    decision.choice = ScreenDecision::Existing { "c2" };
    EXPECT_EQ(decision.quickOutput(), (QuickOutput { "existing", "c2", "productive", "", "", "p1", false }));

    decision.choice = ScreenDecision::New { "n1", ContextProductivity::unproductive, "Clips", "Music videos" };
    decision.stage = ContextStage::broad;
    decision.moves = { { "s1", "n1" } };
    QuickOutput expected { "new", "", "unproductive", "Clips", "Music videos", "p1", true };
    expected.stage = "broad";
    expected.moves = decision.moves;
    EXPECT_EQ(decision.quickOutput(), expected) << "renames need a guess";

    decision.guess = ScreenDecision::Guess { "Video", "", "", false, {} };
    expected.guess = decision.guess;
    expected.renames = std::vector<QuickOutput::Rename> { { "c3", "Report", "" } };
    EXPECT_EQ(decision.quickOutput(), expected);

    decision.changes = { { .contextKey = "c4", .latest = "Reading" } };
    expected.renames.reset();
    EXPECT_EQ(decision.quickOutput(), expected) << "no named change, no renames";
}

} // namespace
} // namespace quorvel
