#include "CapturePolicy/RecordingProblem.hpp"

namespace quorvel {

std::string_view rawValue(RecordingProblem problem)
{
    switch (problem) {
    case RecordingProblem::diskFull:
        return "diskFull";
    }
    return {};
}

std::optional<RecordingProblem> recordingProblem(std::string_view rawValue)
{
    if (rawValue == "diskFull")
        return RecordingProblem::diskFull;
    return std::nullopt;
}

} // namespace quorvel
