#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ContextCore/Records/ContextFlagEntry.hpp"
#include "ContextCore/Records/ContextProductivity.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

// What the memory rule is shown of one day: the contexts created that day, the user's
// corrections and flags, and cumulative statistics of the sites and apps seen that day, each as
// the text lines of its request. Names, descriptions and clues are quoted data of the request.
namespace quorvel::AIMemoryInput {

// The apps and sites that characterise a context.
struct Features {
    std::vector<std::string> apps;
    std::vector<std::string> sites;

    // The three apps and three sites that score highest: a screen judgment naming an app or site
    // scores 1, an activity naming an app 0.5; equal scores keep the order of first appearance.
    // Empty names do not count; names compare exactly.
    static Features scored(std::span<const std::string> judgmentApps, std::span<const std::string> judgmentSites,
        std::span<const std::string> activityApps);

    friend bool operator==(const Features&, const Features&) = default;
};

// The names by score, highest first, equal scores in the given order; a name without a score
// scores 0.
std::vector<std::string> rankedNames(std::span<const std::string> names, const std::map<std::string, double>& scores);

// One context created on the day.
struct Context {
    static constexpr std::size_t clueLimit = 5;

    Date createdAt;
    std::string name;
    std::string about;
    bool isDetected = true; // made by the models, not the user
    ContextProductivity productivity = ContextProductivity::productive;
    std::optional<std::string> project; // its project's name
    bool isProjectSetByUser = false;
    Features features;
    std::vector<std::string> clues;

    // `activityClues` are the clue lists of the context's activities in start order (none for an
    // activity without clues); the first distinct clues of the first two lists are kept, at most five.
    Context(Date createdAt, std::string name, std::string about, bool isDetected, ContextProductivity productivity,
        std::optional<std::string> project, bool isProjectSetByUser, Features features,
        std::span<const std::optional<std::vector<std::string>>> activityClues);

    // "- HH:MM | name — about (created by user) | productivity | project: … | apps: … | sites: …
    // [| clues: …]", the time in the calendar.
    std::string line(const AppCalendar& calendar) const;

    friend bool operator==(const Context&, const Context&) = default;
};

// One correction the user made on the day.
struct Correction {
    enum class Kind { project, productivity };

    Kind kind = Kind::project;
    Date correctedAt;
    std::string contextName;
    std::string about;
    Features features;
    std::string from; // what the models had chosen
    std::string to; // what the user chose

    // "- kind: name — about (apps: …, sites: …): from → to"
    std::string line() const;

    friend bool operator==(const Correction&, const Correction&) = default;
};

// One context counted in the statistics.
struct StatContext {
    Features features;
    ContextProductivity productivity = ContextProductivity::productive;
    std::optional<std::string> project;

    friend bool operator==(const StatContext&, const StatContext&) = default;
};

// The observation of one day.
struct Observation {
    static constexpr std::size_t statLimit = 80;

    std::vector<Context> contexts;
    std::vector<Correction> corrections;
    std::vector<ContextFlagEntry> flags;
    std::vector<std::string> stats;

    // Nothing to reflect: no contexts, corrections or flags (statistics alone do not count).
    bool isEmpty() const { return contexts.empty() && corrections.empty() && flags.empty(); }

    friend bool operator==(const Observation&, const Observation&) = default;
};

// Contexts by one site or app key.
using StatIndex = std::map<std::string, std::vector<const StatContext*>>;

// Statistics of the day's sites, then of its apps (by app key), over the contexts counted so far;
// only names that two or more contexts share; at most `Observation::statLimit` lines.
std::vector<std::string> statLines(std::span<const Features> day, std::span<const StatContext> history);

// The lines of the names shared by two or more contexts of the index, most contexts first, then
// by name.
std::vector<std::string> nameStatLines(const std::set<std::string>& names, const StatIndex& index);

// "- name: N contexts so far (productive P, unproductive U). projects: A 2, none 1."
std::string statLine(const std::string& name, std::span<const StatContext* const> contexts);

} // namespace quorvel::AIMemoryInput

// Which days the memory rule still has to reflect.
namespace quorvel::AIMemoryDays {

// The starts of the days after the last reflected one, at most the 7 days before today, never
// today, and yesterday only once the present is an hour into today; oldest first.
std::vector<Date> pending(std::optional<Date> lastReflected, Date now, const AppCalendar& calendar);

} // namespace quorvel::AIMemoryDays
