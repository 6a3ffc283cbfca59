#include "SharedUI/ContextEditing/ContextEditFeedback.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"

namespace quorvel {

std::shared_ptr<ContextEditFeedback> ContextEditFeedback::shared()
{
    static const auto feedback = std::make_shared<ContextEditFeedback>(Sources { Runtime::shared().clock(), MainExecutor::get() });
    return feedback;
}

ContextEditFeedback::ContextEditFeedback(Sources sources)
    : sources_(std::move(sources))
{
}

void ContextEditFeedback::report(ContextEditFailure failure)
{
    if (failure.error)
        log_.error("The context edit " + failure.action + " failed: " + *failure.error);
    else
        log_.error("The context edit " + failure.action + " was not made: the store is not open");
    latest_ = std::move(failure);
    expiry_ = sources_.clock->scheduleAfter(noticeSeconds, sources_.executor, [this] { expire(); });
    onChange_.notify();
}

void ContextEditFeedback::expire()
{
    latest_.reset();
    onChange_.notify();
}

std::string ContextEditFeedback::noticeText(const ContextEditFailure& failure, AppLanguage::Resolved language)
{
    return localizedString(failure.error ? "contextEditFailedNotice" : "contextEditNoStoreNotice", language);
}

} // namespace quorvel
