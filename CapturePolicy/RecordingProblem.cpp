#include "CapturePolicy/RecordingProblem.hpp"

#include <array>

namespace quorvel {
namespace {

struct ProblemNames {
    RecordingProblem problem;
    std::string_view rawValue;
    std::string_view titleKey;
    std::string_view noticeKey;
};

constexpr std::array problemNames {
    ProblemNames { RecordingProblem::diskFull, "diskFull", "recordingDiskFull", "recordingDiskFullNotice" },
    ProblemNames { RecordingProblem::storeUnavailable, "storeUnavailable", "recordingStoreUnavailable",
        "recordingStoreUnavailableNotice" },
};

const ProblemNames& namesOf(RecordingProblem problem)
{
    for (const auto& names : problemNames)
        if (names.problem == problem)
            return names;
    return problemNames.front(); // every case is listed
}

} // namespace

std::string_view rawValue(RecordingProblem problem)
{
    return namesOf(problem).rawValue;
}

std::optional<RecordingProblem> recordingProblem(std::string_view rawValue)
{
    for (const auto& names : problemNames)
        if (names.rawValue == rawValue)
            return names.problem;
    return std::nullopt;
}

std::string_view titleKey(RecordingProblem problem)
{
    return namesOf(problem).titleKey;
}

std::string_view noticeKey(RecordingProblem problem)
{
    return namesOf(problem).noticeKey;
}

} // namespace quorvel
