#include "ContextCore/Rules/RuleAnswer.hpp"
#include "Foundation/Json.hpp"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

const std::vector<RuleAction> attachOnly { RuleAction::attach };

TEST(RuleAnswer, EmptyObjectAnswersNothing)
{
    const auto answer = RuleAnswer::decode("{}");
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_TRUE(answer.answered.empty());
    EXPECT_TRUE(answer.answers({}));
    EXPECT_FALSE(answer.answers(attachOnly));
    EXPECT_EQ(answer, RuleAnswer {});
}

TEST(RuleAnswer, AnsweredTellsEmptyListsFromMissingOnes)
{
    auto answer = RuleAnswer::decode(R"({"attach":[],"create":null,"Attach":[{"context_id":"c1"}],"other":1})");
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_EQ(answer.answered, std::set { RuleAction::attach });
    EXPECT_TRUE(answer.answers(attachOnly));
    EXPECT_FALSE(answer.answers(std::vector { RuleAction::attach, RuleAction::create }));

    answer = RuleAnswer::decode(R"({"write_memory":[],"set_latest":[],"guess":[]})");
    EXPECT_EQ(answer.answered, (std::set { RuleAction::writeMemory, RuleAction::setLatest, RuleAction::guess }));
}

TEST(RuleAnswer, ItemsDecodeWithTheirOptionalFields)
{
    const auto answer = RuleAnswer::decode(R"({
        "attach": [{"context_id": "c1"}, {"context_id": "n1", "activity_id": "a2", "reason": null, "extra": 5}],
        "create": [{"new_key": "n1", "productivity": "productive", "name": "Report", "about": "", "stage": "Subject"}],
        "set_return": [{"context_id": "c1", "activity_id": "a1"}],
        "set_latest": [{"context_id": "c1", "latest": ""}],
        "set_project": [{"context_id": "c1", "to": "none", "reason": ""}],
        "close": [{"context_id": "c2", "ended_activity": "a3"}],
        "rename": [{"context_id": "c2", "name": "Q2", "about": "Sales"}],
        "merge": [{"keep_id": "c1", "merge_ids": ["c2", "c3"], "name": "All"}],
        "move": [{"screen_id": "s1", "to": "other"}],
        "log": [{"start": "09:00:00", "end": "09:05:10", "app": "Mail", "text": "Replied", "clues": ["PROJ-1"]}],
        "split": [{"context_id": "c1", "continued_session_name": "", "assignments":
            [{"activity_id": "a1", "session": "new", "new_session_name": "Review", "reason": "other topic"}]}],
        "write_memory": [{"projects": [{"name": "Q2", "note": "sales"}], "apps": [], "sites":
            [{"domain": "example.com", "note": "docs"}], "general": ["be brief"]}],
        "guess": [{"broad": "Work", "narrower": "Report", "narrowest": "Q2 report", "has_subject": true,
            "original_work": null, "same": [{"screen_id": "s1", "level": 3.0}]}]
    })");
    EXPECT_EQ(answer.attach,
        (std::vector<RuleAnswer::Attach> { { std::nullopt, "c1", std::nullopt }, { "a2", "n1", std::nullopt } }));
    EXPECT_EQ(answer.create.at(0).stage, "Subject");
    EXPECT_EQ(fromRawValue<ContextStage>(*answer.create.at(0).stage), std::nullopt);
    EXPECT_EQ(answer.setReturn.at(0).activityID, "a1");
    EXPECT_EQ(answer.setLatest.at(0).latest, "");
    EXPECT_EQ(answer.setProject.at(0).reason, "") << "an empty text is not absent";
    EXPECT_EQ(answer.close.at(0), (RuleAnswer::Close { "c2", "a3", std::nullopt }));
    EXPECT_EQ(answer.merge.at(0), (RuleAnswer::Merge { "c1", { "c2", "c3" }, "All", std::nullopt, std::nullopt }));
    EXPECT_EQ(answer.move.at(0), (RuleAnswer::Move { std::nullopt, "s1", "other", std::nullopt }));
    EXPECT_EQ(answer.log.at(0).clues, std::vector<std::string> { "PROJ-1" });
    EXPECT_EQ(answer.split.at(0).assignments.at(0).newSessionName, "Review");
    EXPECT_EQ(answer.writeMemory.at(0).sites.at(0).domain, "example.com");
    EXPECT_EQ(answer.guess.at(0).same.at(0).level, 3);
    EXPECT_FALSE(answer.guess.at(0).originalWork);
    EXPECT_EQ(answer.answered.size(), 13u);
}

TEST(RuleAnswer, KeyOrderDoesNotMatter)
{
    EXPECT_EQ(RuleAnswer::decode(R"({"rename":[{"about":"b","name":"a","context_id":"c1"}],"attach":[]})"),
        RuleAnswer::decode(R"({"attach":[],"rename":[{"context_id":"c1","name":"a","about":"b"}]})"));
}

TEST(RuleAnswer, DecodingIsAllOrNothing)
{
    const std::string validRename = R"("rename":[{"context_id":"c1","name":"a","about":"b"}])";
    const char* failures[] = {
        "[]",
        "\"attach\"",
        "",
        "not json",
        R"(Here you go: {"attach":[]})",
        R"({"attach":[]} trailing)",
        R"({"attach":{}})",
        R"({"attach":[1]})",
        R"({"attach":[{"activity_id":"a1"}]})",
        R"({"attach":[{"context_id":null}]})",
        R"({"attach":[{"context_id":1}]})",
        R"({"attach":[{"context_id":"c1","reason":5}]})",
        R"({"merge":[{"keep_id":"c1","merge_ids":"c2"}]})",
        R"({"merge":[{"keep_id":"c1","merge_ids":["c2",3]}]})",
        R"({"guess":[{"broad":"a","narrower":"b","narrowest":"c","has_subject":1,"same":[]}]})",
        R"({"guess":[{"broad":"a","narrower":"b","narrowest":"c","has_subject":"true","same":[]}]})",
        R"({"guess":[{"broad":"a","narrower":"b","narrowest":"c","has_subject":true,"same":[{"screen_id":"s1","level":2.5}]}]})",
        R"({"guess":[{"broad":"a","narrower":"b","narrowest":"c","has_subject":true,"same":[{"screen_id":"s1","level":"2"}]}]})",
        R"({"guess":[{"broad":"a","narrower":"b","narrowest":"c","has_subject":true,"same":[{"screen_id":"s1","level":1e300}]}]})",
        R"({"guess":[{"broad":"a","narrower":"b","narrowest":"c","has_subject":true,"same":[{"screen_id":"s1","level":99999999999999999999}]}]})",
        R"({"log":[{"start":"1","end":"2","app":"x","text":"y"}]})",
        R"({"split":[{"context_id":"c1","continued_session_name":"","assignments":[{"activity_id":"a1"}]}]})",
        R"({"write_memory":[{"projects":[],"apps":[],"sites":[]}]})",
        R"({"write_memory":[{"projects":[{"name":"x"}],"apps":[],"sites":[],"general":[]}]})",
        R"({"attach":[{"context_id":"c1"}],"create":[{"new_key":"n1"}]})",
        "{\"attach\":[{\"context_id\":\"c\xff\"}]}",
    };
    for (const char* text : failures)
        EXPECT_THROW(RuleAnswer::decode(text), JsonError) << text;
    EXPECT_NO_THROW(RuleAnswer::decode("{" + validRename + "}"));
    EXPECT_THROW(RuleAnswer::decode("{" + validRename + R"(,"attach":[{"reason":"x"}]})"), JsonError);
}

TEST(RuleAnswer, OnlyKeepsTheGivenActions)
{
    const auto answer = RuleAnswer::decode(R"({
        "attach":[{"context_id":"c1"}],
        "create":[{"new_key":"n1","productivity":"productive","name":"a","about":""}],
        "rename":[{"context_id":"c1","name":"b","about":""}]})");
    const std::vector actions { RuleAction::attach, RuleAction::create, RuleAction::attach, RuleAction::guess };
    const auto cut = answer.only(actions);
    EXPECT_EQ(cut.attach, answer.attach);
    EXPECT_EQ(cut.create, answer.create);
    EXPECT_TRUE(cut.rename.empty());
    EXPECT_EQ(cut.answered, (std::set { RuleAction::attach, RuleAction::create }));
    EXPECT_TRUE(answer.only({}).isEmpty());
}

TEST(ContextStage, RawValuesAreExact)
{
    EXPECT_EQ(fromRawValue<ContextStage>("broad"), ContextStage::broad);
    EXPECT_EQ(fromRawValue<ContextStage>("subject"), ContextStage::subject);
    for (const auto* text : { "Subject", "", " broad" })
        EXPECT_EQ(fromRawValue<ContextStage>(text), std::nullopt) << text;
    EXPECT_EQ(rawValue(ContextStage::subject), "subject");
}

} // namespace
} // namespace quorvel
