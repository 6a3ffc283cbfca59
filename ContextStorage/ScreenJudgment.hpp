#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/ContextStage.hpp"
#include "ContextCore/Rules/PromptKeys.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

struct ScreenDecision;

// A screen rule's decision on one judged screen with its keys turned into row ids: what the store
// records and changes for it in one transaction (ContextStore::applyScreenJudgment).
struct ScreenJudgment {
    // A stored context.
    struct Existing {
        std::int64_t id = 0;

        friend bool operator==(const Existing&, const Existing&) = default;
    };
    // The context this judgment creates.
    struct Created {
        friend bool operator==(const Created&, const Created&) = default;
    };
    using Target = std::variant<Existing, Created>;

    struct NewContext {
        ContextProductivity productivity = ContextProductivity::productive;
        std::string name;
        std::string about;
        std::optional<ContextStage> stage;

        friend bool operator==(const NewContext&, const NewContext&) = default;
    };

    // What the user is doing, from broad to narrow, and the earlier judgments of the same subject.
    struct Guess {
        std::string broad;
        std::string narrower;
        std::string narrowest;
        bool hasSubject = false;
        std::vector<std::int64_t> sameSubject; // judgment ids
        std::optional<std::string> title; // the judged window's title

        friend bool operator==(const Guess&, const Guess&) = default;
    };

    // An earlier judgment that moves to another context.
    struct Move {
        std::int64_t judgmentID = 0;
        Target to;

        friend bool operator==(const Move&, const Move&) = default;
    };

    struct Merge {
        std::int64_t keep = 0;
        std::vector<std::int64_t> merged;

        friend bool operator==(const Merge&, const Merge&) = default;
    };

    // Updates of one context; an absent field changes nothing.
    struct Change {
        Target context;
        std::optional<std::string> name;
        std::optional<std::string> about;
        std::optional<std::string> latest;
        std::optional<std::int64_t> projectID;

        friend bool operator==(const Change&, const Change&) = default;
    };

    // The judged screen and the keys of the request that was made about it.
    struct Request {
        Date time; // when the screen was captured
        std::optional<std::string> bundleID;
        std::optional<std::string> host;
        std::optional<std::string> title;
        std::map<std::string, std::int64_t> contextKeys;
        std::map<std::string, std::int64_t> screenKeys; // earlier judgments
        PromptKeys projectKeys;
        bool recordsJudgment = true;
        bool gathersSubjectScreens = false;
        std::int64_t promptVersion = 0;
    };

    Date time;
    std::optional<std::string> bundleID;
    std::optional<std::string> host;
    bool recordsJudgment = true; // false: only the moves, merges and changes are applied
    std::optional<std::int64_t> contextID;
    std::optional<NewContext> newContext; // made when contextID is absent or no longer resolves
    std::optional<std::int64_t> projectID; // for the screen's context when it has none
    bool returnable = true;
    std::int64_t promptVersion = 0;
    std::optional<Guess> guess;
    bool gathersSubjectScreens = false; // a new subject context takes the earlier screens of its subject
    std::vector<Move> moves;
    std::vector<Merge> merges;
    std::vector<Change> changes;

    // Resolves the decision's keys through the request's maps; unknown keys are dropped.
    static ScreenJudgment fromDecision(const ScreenDecision& decision, const Request& request);

    // Nothing to record and nothing to change.
    bool isEmpty() const { return !recordsJudgment && moves.empty() && merges.empty() && changes.empty(); }

    friend bool operator==(const ScreenJudgment&, const ScreenJudgment&) = default;
};

// An earlier judged screen, as the next screen prompt shows it.
struct JudgedScreen {
    std::int64_t id = 0; // of the judgment
    Date time;
    std::optional<std::string> app; // its name, else its bundle identifier
    std::optional<std::string> title;
    std::string broad;
    std::string narrower;
    std::string narrowest;
    bool hasSubject = false;
    std::optional<std::int64_t> contextID;
    std::optional<Date> subjectSince;

    friend bool operator==(const JudgedScreen&, const JudgedScreen&) = default;
};

} // namespace quorvel
