#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Quick/QuickFlow.hpp"
#include "Foundation/JsonFwd.hpp"

namespace quorvel {

// Everything the model is told about one judged screen. QuickEngine::text writes it as the
// request's user text; the judgment log keeps it as JSON under the field names.
struct QuickJudgmentInput {
    // A context the model may choose, under its short key in this judgment's prompt.
    struct Candidate {
        std::string id;
        std::string productivity;
        std::string name;
        std::string about;
        std::string latest;
        bool isOpen = false; // "is_open"
        std::string project;
        bool projectFixed = false; // "project_fixed": the user fixed the project
        bool userCreated = false; // "user_created"

        Json json() const;
        static Candidate fromJson(const Json& json, const std::string& path = "candidate");

        friend bool operator==(const Candidate&, const Candidate&) = default;
    };

    // An earlier judged screen with the subject guess made for it.
    struct PreviousScreen {
        std::string id; // "s1", "s2", ... by position
        std::string time; // "HH:MM:SS"
        std::string app; // "unknown" when none
        std::string title; // "none" when none
        std::string context; // its context's key among the candidates; empty when it had none
        std::string broad;
        std::string narrower;
        std::string narrowest;
        bool hasSubject = false;
        std::optional<std::string> subjectSince; // "HH:MM:SS"
        std::optional<std::int64_t> subjectSeconds; // from subjectSince to the judged screen, never below 0

        Json json() const;
        static PreviousScreen fromJson(const Json& json, const std::string& path = "previousScreen");

        friend bool operator==(const PreviousScreen&, const PreviousScreen&) = default;
    };

    std::string time; // "HH:MM:SS" of the judged screen
    std::string app; // "Name (bundle.id)", the bundle identifier alone, or "unknown"
    std::string host; // of the frontmost browser window, "none" when none
    std::string title; // of the frontmost window, "none" when none
    std::vector<Candidate> contexts;
    std::string corrected; // the context the user picked for this app and host, "none" when none
    std::string productivityCorrections; // ready text blocks
    std::string projects;
    std::string projectCorrections;
    std::optional<std::string> memory; // the AI memory text
    QuickFlow flow;
    bool hasPreviousScreen = false; // the previous screen's image goes with the request
    // Present, possibly empty, for the subject engine; oldest first.
    std::optional<std::vector<PreviousScreen>> previousScreens;
    // Candidate key to the stage ("subject" or "broad") of the contexts whose stage is known.
    std::optional<std::map<std::string, std::string>> stages;

    // Every field under its name; absent optional fields are left out. Reading requires the others.
    Json json() const;
    static QuickJudgmentInput fromJson(const Json& json, const std::string& path = "input");

    friend bool operator==(const QuickJudgmentInput&, const QuickJudgmentInput&) = default;
};

} // namespace quorvel
