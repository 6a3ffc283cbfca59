#include "ContextCore/Rules/ScreenDecision.hpp"
#include "Foundation/Json.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ScreenDecision, DecidesOnlyForAContext)
{
    ScreenDecision decision;
    decision.projectKey = "p1";
    EXPECT_FALSE(decision.decides());
    decision.choice = ScreenDecision::Existing { "c1" };
    EXPECT_TRUE(decision.decides());
    decision.choice = ScreenDecision::New { "n1", ContextProductivity::unproductive, "Video", "" };
    EXPECT_TRUE(decision.decides());
}

TEST(ScreenDecision, SameSubjectKeysInTextOrder)
{
    ScreenDecision::Guess guess;
    EXPECT_TRUE(guess.sameSubject().empty());
    guess.same = { { "s2", 1 }, { "s1", 3 }, { "s10", 2 }, { "s3", 0 }, { "s4", 7 } };
    EXPECT_EQ(guess.sameSubject(), (std::vector<std::string> { "s1", "s10", "s4" }));
}

TEST(ScreenDecision, EqualityFollowsListOrderButNotMapOrder)
{
    ScreenDecision first;
    first.moves = { { "s1", "c1" }, { "s2", "c2" } };
    ScreenDecision second = first;
    EXPECT_EQ(first, second);
    std::swap(second.moves[0], second.moves[1]);
    EXPECT_NE(first, second);

    const auto a = ScreenDecision::Guess::fromJson(
        parseJson(R"({"broad":"b","narrower":"n","narrowest":"x","has_subject":true,"same":{"s1":1,"s2":2}})"));
    const auto b = ScreenDecision::Guess::fromJson(
        parseJson(R"({"same":{"s2":2,"s1":1},"has_subject":true,"narrowest":"x","narrower":"n","broad":"b"})"));
    EXPECT_EQ(a, b);

    ScreenDecision withEmptyText;
    withEmptyText.changes = { { .contextKey = "c1", .name = "" } };
    ScreenDecision withAbsentText;
    withAbsentText.changes = { { .contextKey = "c1" } };
    EXPECT_NE(withEmptyText, withAbsentText);
    EXPECT_NE(ScreenDecision { .choice = ScreenDecision::Existing { "c1" } },
        ScreenDecision { .choice = ScreenDecision::New { "c1" } });
}

TEST(ScreenDecision, GuessJsonRoundTrip)
{
    const ScreenDecision::Guess guess { "Video", "Music video", "One song", true, { { "s1", 3 }, { "s10", 0 } } };
    EXPECT_EQ(canonicalJson(guess.json()),
        R"({"broad":"Video","has_subject":true,"narrower":"Music video","narrowest":"One song","same":{"s1":3,"s10":0}})");
    EXPECT_EQ(ScreenDecision::Guess::fromJson(parseJson(canonicalJson(guess.json()))), guess);
}

TEST(ScreenDecision, PartsReadStrictly)
{
    const auto move = ScreenDecision::Move::fromJson(parseJson(R"({"screen_id":"s1","to":"c2","reason":"x"})"));
    EXPECT_EQ(move, (ScreenDecision::Move { "s1", "c2" }));
    EXPECT_EQ(canonicalJson(move.json()), R"({"screen_id":"s1","to":"c2"})");

    const auto merge = ScreenDecision::Merge::fromJson(parseJson(R"({"keep_id":"c1","merge_ids":[]})"));
    EXPECT_TRUE(merge.mergedKeys.empty());
    EXPECT_EQ(canonicalJson(merge.json()), R"({"keep_id":"c1","merge_ids":[]})");

    for (const auto* text : {
             R"({"screen_id":"s1"})",
             R"({"screen_id":"s1","to":null})",
             R"({"screen_id":1,"to":"c1"})",
             R"([])",
         })
        EXPECT_THROW(ScreenDecision::Move::fromJson(parseJson(text)), JsonError) << text;
    for (const auto* text : { R"({"keep_id":"c1","merge_ids":"c2"})", R"({"keep_id":"c1"})" })
        EXPECT_THROW(ScreenDecision::Merge::fromJson(parseJson(text)), JsonError) << text;
    for (const auto* text : {
             R"({"broad":"b","narrower":"n","narrowest":"x","has_subject":1,"same":{}})",
             R"({"broad":"b","narrower":"n","narrowest":"x","has_subject":true,"same":{"s1":"2"}})",
             R"({"broad":"b","narrower":"n","narrowest":"x","has_subject":true,"same":[]})",
             R"({"broad":"b","narrower":"n","narrowest":"x","has_subject":true})",
         })
        EXPECT_THROW(ScreenDecision::Guess::fromJson(parseJson(text)), JsonError) << text;
}

} // namespace
} // namespace quorvel
