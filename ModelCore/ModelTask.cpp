#include "ModelCore/ModelTask.hpp"

namespace quorvel {

LocalizedText title(ModelTask task)
{
    switch (task) {
    case ModelTask::quick:
        return LocalizedText::key("modelTaskQuickTitle");
    case ModelTask::logActivity:
        return LocalizedText::key("modelTaskLogActivityTitle");
    case ModelTask::link:
        return LocalizedText::key("modelTaskLinkTitle");
    case ModelTask::split:
        return LocalizedText::key("modelTaskSplitTitle");
    case ModelTask::consolidate:
        return LocalizedText::key("modelTaskConsolidateTitle");
    case ModelTask::memory:
        return LocalizedText::key("modelTaskMemoryTitle");
    }
    return LocalizedText::verbatim({});
}

bool sendsImages(ModelTask task)
{
    return task == ModelTask::quick || task == ModelTask::logActivity;
}

Effort preferredEffort(ModelTask task)
{
    return task == ModelTask::logActivity ? Effort::low : Effort::high;
}

std::chrono::seconds timeLimit(ModelTask task)
{
    switch (task) {
    case ModelTask::quick:
        return std::chrono::seconds(120);
    case ModelTask::logActivity:
        return std::chrono::seconds(300);
    default:
        return std::chrono::seconds(600);
    }
}

std::vector<std::chrono::seconds> retryDelays(ModelTask task)
{
    if (task == ModelTask::quick)
        return {};
    return { std::chrono::seconds(30), std::chrono::seconds(120) };
}

} // namespace quorvel
