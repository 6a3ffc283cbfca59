#include "Quorvel/ContextEditing/ContextFlagPopover.hpp"

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

namespace {

std::function<void()> removing(std::function<void()> close, std::function<void(UsageEvent::Control)> trackClick,
    std::function<void()> unflag)
{
    return [close = std::move(close), trackClick = std::move(trackClick), unflag = std::move(unflag)] {
        close();
        trackClick(UsageEvent::Control::inspectorUnflag);
        unflag();
    };
}

boost::asio::awaitable<void> flagging(
    boost::asio::awaitable<bool> flag, std::string reason, ContextFlagPopover::Failed failed)
{
    const bool stored = co_await std::move(flag);
    if (!stored && failed)
        failed(std::move(reason));
}

} // namespace

ContextFlagPopover::Actions ContextFlagPopover::forContext(MainContextEditActions actions, std::int64_t contextID,
    DateInterval day, std::function<void()> close, std::function<void(UsageEvent::Control)> trackClick, Failed failed)
{
    return {
        .commit =
            [actions, contextID, day, close, failed](std::string draft) {
                close();
                auto flag = actions.flagContext(contextID, draft, day);
                actions.start(flagging(std::move(flag), std::move(draft), failed));
            },
        .cancel = close,
        .remove = removing(close, std::move(trackClick), [actions, contextID] { actions.start(actions.unflagContext(contextID)); }),
    };
}

ContextFlagPopover::Actions ContextFlagPopover::forSession(MainContextEditActions actions, std::int64_t sessionID,
    std::int64_t contextID, Date start, std::function<Date()> now, std::function<void()> close,
    std::function<void(UsageEvent::Control)> trackClick, Failed failed)
{
    return {
        .commit =
            [actions, sessionID, contextID, start, now = std::move(now), close, failed](std::string draft) {
                close();
                auto flag = actions.flagSession(sessionID, contextID, start, draft, now());
                actions.start(flagging(std::move(flag), std::move(draft), failed));
            },
        .cancel = close,
        .remove = removing(close, std::move(trackClick), [actions, sessionID] { actions.start(actions.unflagSession(sessionID)); }),
    };
}

ContextFlagPopover::ContextFlagPopover(std::string draft, bool isEditing, Actions actions, AppLanguage::Resolved language)
    : draft_(std::move(draft))
    , isEditing_(isEditing)
    , actions_(std::move(actions))
    , language_(language)
{
}

std::string ContextFlagPopover::placeholder() const
{
    return localizedString("flagReasonPlaceholder", language_);
}

std::string ContextFlagPopover::note() const
{
    return localizedString("flagReasonNote", language_);
}

std::vector<ContextFlagPopover::Button> ContextFlagPopover::buttons() const
{
    if (isEditing_)
        return { Button::remove, Button::cancel, Button::commit };
    return { Button::cancel, Button::commit };
}

std::string ContextFlagPopover::title(Button button) const
{
    switch (button) {
    case Button::remove:
        return localizedString("flagRemove", language_);
    case Button::cancel:
        return localizedString("commonCancel", language_);
    case Button::commit:
        return localizedString(isEditing_ ? "commonSave" : "flag", language_);
    }
    return {};
}

void ContextFlagPopover::press(Button button) const
{
    switch (button) {
    case Button::remove:
        if (isEditing_ && actions_.remove)
            actions_.remove();
        return;
    case Button::cancel:
        if (actions_.cancel)
            actions_.cancel();
        return;
    case Button::commit:
        if (actions_.commit)
            actions_.commit(draft_);
        return;
    }
}

} // namespace quorvel
