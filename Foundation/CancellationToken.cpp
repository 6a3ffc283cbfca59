#include "Foundation/CancellationToken.hpp"

namespace quorvel {

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw Cancelled();
}

CancellationCallback CancellationToken::onCancel(MoveOnlyFunction<void()> action) const
{
    return CancellationCallback(std::make_unique<CancellationCallback::Registration>(token_, std::move(action)));
}

} // namespace quorvel
