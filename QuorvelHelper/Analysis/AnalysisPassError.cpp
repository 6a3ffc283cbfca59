#include "QuorvelHelper/Analysis/AnalysisPassError.hpp"

namespace quorvel {
namespace {

std::string message(AnalysisPassError::Kind kind)
{
    switch (kind) {
    case AnalysisPassError::Kind::unreadableFrame:
        return "a picked frame of the recording could not be made into an image";
    case AnalysisPassError::Kind::noActivity:
        return "the model's log named no activity within the recorded period";
    }
    return "the analysis pass failed";
}

} // namespace

AnalysisPassError::AnalysisPassError(Kind kind)
    : std::runtime_error(message(kind))
    , kind_(kind)
{
}

} // namespace quorvel
