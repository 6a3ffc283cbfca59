#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ContextCore/Quick/QuickJudgmentInput.hpp"
#include "Foundation/JsonFwd.hpp"

// The two ways a screen judgment is asked: the flow engine shows the model the recent flow and
// the judged screen; the subject engine also shows the earlier judged screens with their subject
// guesses, and its candidates may carry a stage. The input decides the engine.
namespace quorvel::QuickEngine {

inline constexpr std::string_view flowEngineID = "flow-en-21";
inline constexpr std::string_view subjectEngineID = "subject-en-1";

// Which recorded screen an image shows.
enum class Image { previous, judged };

// A candidate with its stage, as the candidates JSON of the subject engine writes it.
struct StagedCandidate {
    QuickJudgmentInput::Candidate candidate;
    std::optional<std::string> stage; // "subject" or "broad"

    // The candidate's keys plus "stage" when there is one.
    Json json() const;

    friend bool operator==(const StagedCandidate&, const StagedCandidate&) = default;
};

// The subject engine's identifier when the input has previous screens (even none), else the
// flow engine's.
std::string_view engineID(const QuickJudgmentInput& input);

// The images to attach, in order: the previous screen and the judged one when the input has a
// previous screen, else the judged one alone. An image that is not at hand is left out.
std::span<const Image> images(const QuickJudgmentInput& input);

// The request's user text: the recent flow, the screen's facts, the user's corrections, the
// projects, the candidates as pretty-printed JSON, the previous screens and the AI memory.
std::string text(const QuickJudgmentInput& input);

} // namespace quorvel::QuickEngine
