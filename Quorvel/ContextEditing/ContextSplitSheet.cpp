#include "Quorvel/ContextEditing/ContextSplitSheet.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"

namespace quorvel {

std::shared_ptr<ContextSplitSheet> ContextSplitSheet::make(const ContextSplitRequest::Sheet& sheet, Environment environment)
{
    const std::shared_ptr<ContextSplitSheet> made(new ContextSplitSheet(sheet, std::move(environment)));
    made->self_ = made;
    return made;
}

ContextSplitSheet::Split ContextSplitSheet::splitting(std::shared_ptr<ContextSplitRequest> request,
    MainContextEditActions actions, ContextSplitRequest::Sheet sheet, ContextSplitRequest::ShownDay shown)
{
    return [request = std::move(request), actions = std::move(actions), sheetID = sheet.id, contextID = sheet.contextID,
               shown = std::move(shown)](SessionSplitForm::Split split) {
        return request->split(actions, sheetID, contextID, std::move(split.sessions), std::move(split.destination), shown);
    };
}

ContextSplitSheet::ContextSplitSheet(const ContextSplitRequest::Sheet& sheet, Environment environment)
    : environment_(std::move(environment))
    , form_(sheet.sessions, sheet.mergedContexts, sheet.checked)
{
    formListener_ = form_.onChange().add([this] { onChange_.notify(); });
}

DialogSheet ContextSplitSheet::dialog() const
{
    const auto language = environment_.language;
    auto cancel = [weak = self_] {
        if (const auto self = weak.lock(); self && self->environment_.cancel)
            self->environment_.cancel();
    };
    auto split = [weak = self_] {
        if (const auto self = weak.lock())
            self->submit();
    };
    return DialogSheet(localizedString("sessionSplitTitle", language), std::nullopt, DialogSheet::Width::form,
        {
            { localizedString("commonCancel", language), DialogButton::Role::cancel, isSplitting_, false, std::move(cancel) },
            { localizedString("sessionSplitButton", language), DialogButton::Role::primary,
                isSplitting_ || !form_.canSplit(), isSplitting_, std::move(split) },
        });
}

void ContextSplitSheet::submit()
{
    auto split = form_.split();
    if (!split || isSplitting_)
        return;
    isSplitting_ = true;
    error_.reset();
    onChange_.notify();
    boost::asio::co_spawn(environment_.executor, run(self_.lock(), std::move(*split)), boost::asio::detached);
}

boost::asio::awaitable<void> ContextSplitSheet::run(std::shared_ptr<ContextSplitSheet> self, SessionSplitForm::Split split)
{
    auto splitting = self->environment_.split(std::move(split));
    const auto receiverID = co_await std::move(splitting);
    self->isSplitting_ = false;
    if (!receiverID)
        self->error_ = localizedString("sessionSplitError", self->environment_.language);
    self->onChange_.notify();
}

} // namespace quorvel
