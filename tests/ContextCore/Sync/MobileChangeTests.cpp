#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContextCore/Notes/ContextNoteRules.hpp"
#include "ContextCore/Sync/MobileContext.hpp"
#include "ContextCore/Sync/MobileContextChange.hpp"
#include "ContextCore/Sync/MobileFlowChange.hpp"
#include "ContextCore/Sync/MobileNoteChange.hpp"
#include "Foundation/Json.hpp"

namespace quorvel {
namespace {

using Field = SyncCipher::Field;
using State = StatusTiming::State;
using Effect = MobileNoteChange::Effect;
using testing::ElementsAre;
using testing::IsEmpty;

class MobileChangeTest : public testing::Test {
protected:
    SyncCipher cipher {Bytes(32, 0x33)};
    SyncCipher otherCipher {Bytes(32, 0x34)};
};

TEST_F(MobileChangeTest, PhoneContextsDecodeWithOpenedNames)
{
    const Json body = {{"contexts",
        {{{"id", 1}, {"name", cipher.seal("Groceries", Field::contextName)}, {"productivity", "unproductive"},
             {"createdAt", 1'700'000'000'000}, {"projectId", 4}, {"projectSetByUser", true}, {"extra", "ignored"}},
            {{"id", 2}, {"name", ""}, {"productivity", "productive"}, {"createdAt", 5}, {"projectId", nullptr},
                {"projectSetByUser", false}},
            {{"id", 3}, {"name", "plain text"}, {"productivity", "productive"}, {"createdAt", 5},
                {"projectSetByUser", false}},
            {{"id", 4}, {"name", otherCipher.seal("x", Field::contextName)}, {"productivity", "productive"},
                {"createdAt", 5}, {"projectSetByUser", false}}}}};
    const auto decoded = MobileContext::decode(body.dump(), cipher);
    EXPECT_THAT(decoded.contexts,
        ElementsAre(MobileContext {1, "Groceries", "unproductive", 1'700'000'000'000, 4, true},
            MobileContext {2, "", "productive", 5, std::nullopt, false}));
    EXPECT_THAT(decoded.unopenable, ElementsAre(3, 4));
}

TEST_F(MobileChangeTest, MalformedBodiesFailAsAWhole)
{
    const std::vector<std::string> contexts = {
        "",
        "[]",
        "{}",
        R"({"contexts": {}})",
        R"({"contexts": [1]})",
        R"({"contexts": [{"id": 1, "name": "", "productivity": "productive", "createdAt": 5}]})",
        R"({"contexts": [{"id": "1", "name": "", "productivity": "productive", "createdAt": 5, "projectSetByUser": true}]})",
        R"({"contexts": [{"id": 1.5, "name": "", "productivity": "productive", "createdAt": 5, "projectSetByUser": true}]})",
        R"({"contexts": [{"id": 1, "name": null, "productivity": "productive", "createdAt": 5, "projectSetByUser": true}]})",
        R"({"contexts": [{"id": 1, "name": "", "productivity": "productive", "createdAt": 5, "projectSetByUser": 1}]})",
        R"({"contexts": [{"id": 1, "name": "", "productivity": "productive", "createdAt": 5, "projectSetByUser": true, "projectId": "4"}]})",
        "{\"contexts\": [{\"id\": 1, \"name\": \"\xff\"}]}",
    };
    for (const auto& body : contexts)
        EXPECT_THROW(MobileContext::decode(body, cipher), JsonError) << body;

    for (const auto* body : {R"({"changes": [{"contextId": 1, "status": "paused", "requestedAt": 5}]})",
             R"({"changes": [{"contextId": 1, "status": "Open", "requestedAt": 5}]})",
             R"({"changes": [{"contextId": 1, "pinned": "yes", "requestedAt": 5}]})",
             R"({"changes": [{"contextId": 1}]})", R"({"changes": null})", R"({"change": []})"})
        EXPECT_THROW(MobileContextChange::decode(body), JsonError) << body;

    for (const auto* body : {R"({"change": {"on": true}})", R"({"change": {"on": 1, "requestedAt": 5}})",
             R"({"change": 5})", "[]", "null"})
        EXPECT_THROW(MobileFlowChange::decode(body), JsonError) << body;

    for (const auto* body : {R"({"changes": [{"noteId": 1, "contextId": 2, "kind": "created"}]})",
             R"({"changes": [{"noteId": 1, "contextId": 2, "kind": 3, "requestedAt": 5}]})",
             R"({"changes": [{"noteId": 1, "contextId": 2, "kind": "created", "text": 3, "requestedAt": 5}]})",
             R"({"changes": [{"noteId": 9223372036854775808, "contextId": 2, "kind": "created", "requestedAt": 5}]})"})
        EXPECT_THROW(MobileNoteChange::decode(body, cipher), JsonError) << body;
}

TEST_F(MobileChangeTest, ContextChangesAndFlowChangesDecode)
{
    EXPECT_THAT(MobileContextChange::decode(R"({"changes": [
            {"contextId": 12, "status": "closed", "requestedAt": 1700000000500},
            {"contextId": 12, "status": "open", "pinned": false, "requestedAt": 1700000001000, "note": "x"},
            {"contextId": -3, "pinned": true, "status": null, "requestedAt": 0}]})"),
        ElementsAre(MobileContextChange {12, MobileContextChange::Status::closed, std::nullopt, 1'700'000'000'500},
            MobileContextChange {12, MobileContextChange::Status::open, false, 1'700'000'001'000},
            MobileContextChange {-3, std::nullopt, true, 0}));
    EXPECT_EQ(MobileContextChange({1, std::nullopt, std::nullopt, 1'700'000'000'500}).requestedDate(),
        Date(1'700'000'000.5));

    EXPECT_EQ(MobileFlowChange::decode(R"({"change": null})"), std::nullopt);
    EXPECT_EQ(MobileFlowChange::decode("{}"), std::nullopt);
    const auto flow = MobileFlowChange::decode(R"({"change": {"on": true, "requestedAt": 1700000000250}})");
    EXPECT_EQ(flow, (MobileFlowChange {true, 1'700'000'000'250}));
    EXPECT_EQ(flow->requestedDate(), Date(1'700'000'000.25));
}

TEST_F(MobileChangeTest, ProjectChoice)
{
    const auto known = [](std::int64_t id) { return id == 4; };
    using Choice = MobileContext::ProjectChoice;
    EXPECT_EQ((MobileContext {1, "", "productive", 0, 4, false}.projectChoice(known)), (Choice {std::nullopt, false}));
    EXPECT_EQ((MobileContext {1, "", "productive", 0, std::nullopt, true}.projectChoice(known)),
        (Choice {std::nullopt, true}));
    EXPECT_EQ((MobileContext {1, "", "productive", 0, 4, true}.projectChoice(known)), (Choice {4, true}));
    EXPECT_EQ((MobileContext {1, "", "productive", 0, 5, true}.projectChoice(known)), (Choice {std::nullopt, false}));
}

TEST_F(MobileChangeTest, NewStateOfContextChanges)
{
    using Status = MobileContextChange::Status;
    const State openPinned {false, Date(100), true, false, true};
    const State closedProductive {true, Date(100), false, true, true};
    const State closedUnproductive {true, Date(100), false, true, false};
    const State openUnpinned {false, Date(100), false, false, true};
    const auto change = [](std::optional<Status> status, std::optional<bool> pinned, std::int64_t at = 1'000'500) {
        return MobileContextChange {1, status, pinned, at};
    };

    struct Case {
        const char* name;
        MobileContextChange change;
        State state;
        std::optional<State> expected;
    };
    const std::vector<Case> cases = {
        {"close an open pinned context, rounded up", change(Status::closed, std::nullopt), openPinned,
            State {true, Date(1001), false, true, true}},
        {"close at a whole second", change(Status::closed, std::nullopt, 1'000'000), openPinned,
            State {true, Date(1000), false, true, true}},
        {"close a closed context", change(Status::closed, std::nullopt), closedProductive, std::nullopt},
        {"reopen productive: pinned", change(Status::open, std::nullopt), closedProductive,
            State {false, Date(1001), true, false, true}},
        {"reopen unproductive: unpinned", change(Status::open, std::nullopt), closedUnproductive,
            State {false, Date(1001), false, false, false}},
        {"reopen and unpin", change(Status::open, false), closedProductive,
            State {false, Date(1001), false, false, true}},
        {"close and pin: closed wins", change(Status::closed, true), openUnpinned,
            State {true, Date(1001), false, true, true}},
        {"pin a closed context", change(std::nullopt, true), closedProductive, std::nullopt},
        {"unpin an unpinned context", change(std::nullopt, false), openUnpinned, std::nullopt},
        {"neither status nor pin", change(std::nullopt, std::nullopt), openPinned, std::nullopt},
        {"pin keeps the change time", change(std::nullopt, true), openUnpinned,
            State {false, Date(100), true, false, true}},
        {"unpin moves the change time", change(std::nullopt, false), openPinned,
            State {false, Date(1001), false, false, true}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.change.newState(testCase.state), testCase.expected) << testCase.name;
}

TEST_F(MobileChangeTest, NoteChangesDecodeOpenOrReportTheirTexts)
{
    const Json body = {{"changes",
        {{{"noteId", -12}, {"contextId", 4}, {"kind", "created"}, {"text", cipher.seal("Buy milk", Field::noteText)},
             {"createdAt", 1'700'000'000'000}, {"requestedAt", 345}},
            {{"noteId", 5}, {"contextId", 4}, {"kind", "updated"}, {"text", ""}, {"requestedAt", 346}},
            {{"noteId", 6}, {"contextId", 4}, {"kind", "deleted"}, {"requestedAt", 347}},
            {{"noteId", 7}, {"contextId", 4}, {"kind", "archived"}, {"text", "junk"}, {"requestedAt", 348}},
            {{"noteId", 8}, {"contextId", 4}, {"kind", "updated"}, {"text", "no prefix"}, {"requestedAt", 349}},
            {{"noteId", 9}, {"contextId", 4}, {"kind", "updated"}, {"text", otherCipher.seal("x", Field::noteText)},
                {"requestedAt", 350}}}}};
    const auto decoded = MobileNoteChange::decode(body.dump(), cipher);
    using Kind = MobileNoteChange::Kind;
    EXPECT_THAT(decoded.changes,
        ElementsAre(MobileNoteChange {-12, 4, Kind::created, "Buy milk", 1'700'000'000'000, 345},
            MobileNoteChange {5, 4, Kind::updated, "", std::nullopt, 346},
            MobileNoteChange {6, 4, Kind::deleted, std::nullopt, std::nullopt, 347}));
    EXPECT_THAT(decoded.unopenable,
        ElementsAre(MobileNoteChange::Unopenable {8, 349}, MobileNoteChange::Unopenable {9, 350}));
    EXPECT_EQ(decoded.changes[0].importKey(), "-12:345");
}

TEST_F(MobileChangeTest, NoteEffects)
{
    using Kind = MobileNoteChange::Kind;
    const auto note = [](Kind kind, std::optional<std::string> text, std::optional<std::int64_t> createdAt = 77) {
        return MobileNoteChange {-1, 4, kind, std::move(text), createdAt, 9};
    };
    const Effect none {Effect::None {}};
    struct Case {
        const char* name;
        MobileNoteChange change;
        bool isImported;
        std::optional<std::string> current;
        bool contextExists;
        Effect expected;
    };
    const std::vector<Case> cases = {
        {"blank creation", note(Kind::created, " \n"), false, std::nullopt, true, none},
        {"creation without time", note(Kind::created, "a", std::nullopt), false, std::nullopt, true, none},
        {"creation of an existing note, other text", note(Kind::created, " b "), false, "a", true, {Effect::SetText {"b"}}},
        {"creation of an existing note, same text", note(Kind::created, "a\n"), false, "a", true, none},
        {"same text up to canonical equivalence", note(Kind::created, "caf\u00e9"), false, "cafe\u0301", true, none},
        {"imported before and deleted here", note(Kind::created, "a"), true, std::nullopt, true, none},
        {"new note", note(Kind::created, "  a  "), false, std::nullopt, true, {Effect::Insert {"a", 77}}},
        {"new note of a missing context", note(Kind::created, "a"), false, std::nullopt, false, none},
        {"update without text", note(Kind::updated, std::nullopt), false, "a", true, none},
        {"update to blank", note(Kind::updated, "   "), false, "a", true, none},
        {"update of a missing note", note(Kind::updated, "b"), false, std::nullopt, true, none},
        {"update", note(Kind::updated, "b"), false, "a", true, {Effect::SetText {"b"}}},
        {"update to the same text", note(Kind::updated, "a"), false, "a", true, none},
        {"delete", note(Kind::deleted, std::nullopt), true, "a", true, {Effect::Delete {}}},
        {"delete a missing note", note(Kind::deleted, std::nullopt), true, std::nullopt, true, none},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(testCase.change.effect(testCase.isImported, testCase.current, testCase.contextExists),
            testCase.expected)
            << testCase.name;

    EXPECT_TRUE(note(Kind::created, "a").isCompleteCreation());
    EXPECT_FALSE(note(Kind::created, " \n").isCompleteCreation());
    EXPECT_FALSE(note(Kind::created, "a", std::nullopt).isCompleteCreation());
    EXPECT_FALSE(note(Kind::updated, "a").isCompleteCreation());
}

TEST(ContextNoteRulesTest, NormalizedText)
{
    EXPECT_EQ(ContextNoteRules::normalizedText("\u3000 note\r\n"), "note");
    EXPECT_EQ(ContextNoteRules::normalizedText(" \n\t"), std::nullopt);
    EXPECT_EQ(ContextNoteRules::normalizedText(""), std::nullopt);
}

} // namespace
} // namespace quorvel
