#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ContextCore/Records/ContextProductivity.hpp"
#include "ContextCore/Records/ContextStage.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

struct QuickOutput;

// What a screen rule decided about one judged screen. Every reference is a short key of the
// screen request ("c1" contexts, "s1" previous screens, "p1" projects, the answer's own key of a
// new context); whoever applies the decision resolves them through that request's key maps.
struct ScreenDecision {
    // The screen belongs to a context that exists, by its key.
    struct Existing {
        std::string key;

        friend bool operator==(const Existing&, const Existing&) = default;
    };
    // The screen belongs to a context the answer creates under its own key.
    struct New {
        std::string key;
        ContextProductivity productivity = ContextProductivity::productive;
        std::string name;
        std::string about;

        friend bool operator==(const New&, const New&) = default;
    };
    // The screen belongs to no context.
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    using Choice = std::variant<Existing, New, None>;

    // Updates asked for on one context; an absent field asks for no change.
    struct Change {
        std::string contextKey;
        std::optional<std::string> name;
        std::optional<std::string> about;
        std::optional<std::string> latest;
        std::optional<std::string> project; // a project key or "none"

        friend bool operator==(const Change&, const Change&) = default;
    };

    // The model's hypotheses about the screen, from broad to narrowest, and how far each
    // previous screen is the same thing: 0 nothing in common, 1 only the broad hypothesis,
    // 2 the same subject, 3 the same video, page or step.
    struct Guess {
        std::string broad;
        std::string narrower;
        std::string narrowest;
        bool hasSubject = false;
        std::map<std::string, std::int64_t> same; // previous-screen key -> level

        // The keys of `same` at level 2 or more, in text order ("s10" before "s2").
        std::vector<std::string> sameSubject() const;

        // {"broad", "narrower", "narrowest", "has_subject", "same"}; reading requires every key
        // and takes no value converted. Throws JsonError.
        Json json() const;
        static Guess fromJson(const Json& json, const std::string& path = "guess");

        friend bool operator==(const Guess&, const Guess&) = default;
    };

    // A previous screen that moves to another context: {"screen_id", "to"}.
    struct Move {
        std::string screenKey;
        std::string contextKey;

        Json json() const;
        static Move fromJson(const Json& json, const std::string& path = "move");

        friend bool operator==(const Move&, const Move&) = default;
    };

    // Contexts merged into the one kept: {"keep_id", "merge_ids"}.
    struct Merge {
        std::string keepKey;
        std::vector<std::string> mergedKeys;

        Json json() const;
        static Merge fromJson(const Json& json, const std::string& path = "merge");

        friend bool operator==(const Merge&, const Merge&) = default;
    };

    Choice choice = None {};
    std::string projectKey; // for the chosen context; empty when the answer set none
    bool returnable = true; // the screen is the one to bring forward on return to the chosen context
    std::vector<Change> changes;
    std::optional<Guess> guess;
    std::optional<ContextStage> stage; // only for a new context
    std::vector<Move> moves;
    std::vector<Merge> merges;

    // The screen goes to a context (existing or new). Only then does `projectKey` count.
    bool decides() const { return !std::holds_alternative<None>(choice); }

    // The output part of the quick judgment log record.
    QuickOutput quickOutput() const;

    friend bool operator==(const ScreenDecision&, const ScreenDecision&) = default;
};

} // namespace quorvel
