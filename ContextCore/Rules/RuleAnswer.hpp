#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Analysis/AIMemory.hpp"
#include "ContextCore/Rules/RuleAction.hpp"
#include "ContextCore/Rules/ScreenDecision.hpp"

namespace quorvel {

// A model's JSON answer to a rule request, one list per action. References are kept as the
// model wrote them: short prompt keys ("c1", "a1", "p1", "s1"), keys of contexts created in the
// same answer ("n1"), "none" and "other". Nothing is trimmed, resolved or parsed here. Optional
// fields are absent when missing or null; an empty text stays an empty text.
struct RuleAnswer {
    struct Attach {
        std::optional<std::string> activityID;
        std::string contextID;
        std::optional<std::string> reason;

        friend bool operator==(const Attach&, const Attach&) = default;
    };
    struct Create {
        std::string newKey;
        std::string productivity;
        std::string name;
        std::string about;
        std::optional<std::string> stage;

        friend bool operator==(const Create&, const Create&) = default;
    };
    struct SetReturn {
        std::string contextID;
        std::optional<std::string> activityID;

        friend bool operator==(const SetReturn&, const SetReturn&) = default;
    };
    struct SetLatest {
        std::string contextID;
        std::string latest;

        friend bool operator==(const SetLatest&, const SetLatest&) = default;
    };
    struct SetProject {
        std::string contextID;
        std::string to;
        std::optional<std::string> reason;

        friend bool operator==(const SetProject&, const SetProject&) = default;
    };
    struct Close {
        std::string contextID;
        std::optional<std::string> endedActivity;
        std::optional<std::string> reason;

        friend bool operator==(const Close&, const Close&) = default;
    };
    struct Rename {
        std::string contextID;
        std::string name;
        std::string about;

        friend bool operator==(const Rename&, const Rename&) = default;
    };
    struct Merge {
        std::string keepID;
        std::vector<std::string> mergeIDs;
        std::optional<std::string> name;
        std::optional<std::string> about;
        std::optional<std::string> reason;

        friend bool operator==(const Merge&, const Merge&) = default;
    };
    struct Move {
        std::optional<std::string> activityID;
        std::optional<std::string> screenID;
        std::string to;
        std::optional<std::string> reason;

        friend bool operator==(const Move&, const Move&) = default;
    };
    struct Log {
        std::string start; // "HH:MM:SS"
        std::string end;
        std::string app;
        std::string text;
        std::vector<std::string> clues;

        friend bool operator==(const Log&, const Log&) = default;
    };
    struct Split {
        struct Assignment {
            std::string activityID;
            std::string session; // "continue" or "new"
            std::string newSessionName;
            std::string reason;

            friend bool operator==(const Assignment&, const Assignment&) = default;
        };

        std::string contextID;
        std::string continuedSessionName;
        std::vector<Assignment> assignments;

        friend bool operator==(const Split&, const Split&) = default;
    };
    struct Guess {
        struct Same {
            std::string screenID;
            std::int64_t level = 0;

            friend bool operator==(const Same&, const Same&) = default;
        };

        std::string broad;
        std::string narrower;
        std::string narrowest;
        bool hasSubject = false;
        std::optional<std::string> originalWork;
        std::vector<Same> same;

        friend bool operator==(const Guess&, const Guess&) = default;
    };

    std::vector<Attach> attach;
    std::vector<Create> create;
    std::vector<SetReturn> setReturn;
    std::vector<SetLatest> setLatest;
    std::vector<SetProject> setProject;
    std::vector<Close> close;
    std::vector<Rename> rename;
    std::vector<Merge> merge;
    std::vector<Move> move;
    std::vector<Log> log;
    std::vector<Split> split;
    std::vector<AIMemory::Named> writeMemory;
    std::vector<Guess> guess;
    // The actions whose key stood in the answer with a value other than null: an empty list
    // answered is told apart from a list left out.
    std::set<RuleAction> answered;

    // All or nothing: the text must be one JSON object; every list present must be an array
    // whose items all hold their required fields, not null and of their JSON kind (nothing is
    // converted). Unknown keys are ignored. Throws JsonError naming the first offending value.
    static RuleAnswer decode(std::string_view json);

    // All thirteen lists are empty.
    bool isEmpty() const;
    // Every given action was answered (true for none).
    bool answers(std::span<const RuleAction> actions) const;
    // The answer cut to the given actions: other lists emptied, `answered` intersected.
    RuleAnswer only(std::span<const RuleAction> actions) const;

    // A screen rule's answer condensed into the decision about the judged screen, for a request
    // that showed the contexts `contextKeys` and the previous screens `screenKeys`, by a rule
    // with `actions`. Items naming unknown keys are dropped.
    ScreenDecision screenDecision(const std::set<std::string, std::less<>>& contextKeys,
        std::span<const RuleAction> actions, const std::set<std::string, std::less<>>& screenKeys) const;

    friend bool operator==(const RuleAnswer&, const RuleAnswer&) = default;
};

} // namespace quorvel
