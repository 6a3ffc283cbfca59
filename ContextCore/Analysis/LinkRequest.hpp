#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Analysis/BatchPlan.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextCore/Rules/PromptKeys.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

struct RuleAnswer;

// The link pass of one batch: the contexts the model may link the batch's activities to (the
// candidates, keyed "c1"...), the activities an issue key ties to one candidate beforehand, and
// the project keys; then the model's answer turned into links, new contexts and updates of the
// batch's plan. Unknown keys and changes the request does not allow are dropped item by item.
struct LinkRequest {
    static constexpr std::size_t recentLimit = 40;
    static constexpr std::size_t issueMatchedLimit = 10;
    // The link reason of an activity tied to its context by an issue key.
    static constexpr std::string_view issueKeyReason = "이슈 번호 일치";

    // The link answer in its own JSON form: {"links", "new_contexts", "updates"}.
    struct Output {
        struct Link {
            std::string activityID; // "a3"
            std::string decision; // "other" for no context; anything else asks for a link
            std::string contextID; // a candidate key or a new-context key
            std::string newKey; // a new-context key or a candidate key
            std::string reason;

            friend bool operator==(const Link&, const Link&) = default;
        };
        struct NewContext {
            std::string newKey;
            std::string productivity; // "unproductive", or anything else for productive
            std::string name;
            std::string about;

            friend bool operator==(const NewContext&, const NewContext&) = default;
        };
        struct Update {
            std::string contextRef; // a candidate key or a new-context key
            std::optional<std::string> latest;
            std::string status; // "done" when the work is finished
            std::string project; // a project key
            std::string returnActivity; // an activity key

            friend bool operator==(const Update&, const Update&) = default;
        };

        std::vector<Link> links;
        std::vector<NewContext> newContexts;
        std::vector<Update> updates;

        // Every key required, except "latest" (may be missing or null); all values strings.
        // Throws JsonError.
        static Output fromJson(const Json& json, const std::string& path = "link answer");

        friend bool operator==(const Output&, const Output&) = default;
    };

    std::vector<ContextRecord> candidates; // in key order
    PromptKeys contextKeys; // "c1"... over the candidates
    std::map<std::size_t, std::int64_t> fixed; // activity index -> the candidate its issue key names
    PromptKeys projects; // "p1"...

    // The first 40 recent contexts, then the first 10 issue-matched ones and all corrected ones
    // that are not candidates already.
    LinkRequest(std::span<const BatchPlan::Activity> activities, std::span<const ContextRecord> recent,
        std::span<const ContextRecord> issueMatched, std::span<const ContextRecord> corrected, PromptKeys projects);

    // The issue keys of the activities' texts and clues.
    static std::set<std::string> issueKeys(std::span<const BatchPlan::Activity> activities);
    // "a" and the index plus one.
    static std::string activityKey(std::size_t index);
    // The index of the activity a key names among `count` activities: "a" and a decimal number
    // from 1 to `count`, with an optional sign and leading zeros ("a03", "a+3").
    static std::optional<std::size_t> activityIndex(std::string_view key, std::size_t count);
    // The indices of the plan's activities without a context, ascending.
    static std::vector<std::size_t> pending(const BatchPlan& plan);

    // Runs the link answer's conversion on the plan, which must hold the activities the request
    // was made from, in the same order: activities get their contexts and link reasons, and the
    // plan's new contexts and updates are replaced by those some activity links to.
    void apply(const Output& output, BatchPlan& plan) const;

    // A link rule's answer applied to the plan's activities that have no context yet. What the
    // plan already holds stays; new contexts get keys that do not clash with the plan's.
    void apply(const RuleAnswer& answer, BatchPlan& plan) const;
};

} // namespace quorvel
