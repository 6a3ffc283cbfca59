#include "Quorvel/ContextEditing/MergeConfirmView.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Records/ContextStatus.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

std::shared_ptr<MergeConfirmView> MergeConfirmView::make(std::int64_t sourceID, std::int64_t targetID, Environment environment)
{
    const std::shared_ptr<MergeConfirmView> view(new MergeConfirmView(sourceID, targetID, std::move(environment)));
    view->self_ = view;
    if (view->environment_.catalog) {
        view->catalogListener_ = view->environment_.catalog->onChange().add([weak = std::weak_ptr(view)] {
            if (const auto self = weak.lock())
                self->onChange_.notify();
        });
    }
    boost::asio::co_spawn(view->environment_.services.executor, load(view), boost::asio::detached);
    return view;
}

MergeConfirmView::MergeConfirmView(std::int64_t sourceID, std::int64_t targetID, Environment environment)
    : sourceID_(sourceID)
    , targetID_(targetID)
    , environment_(std::move(environment))
{
}

MergeConfirmView::~MergeConfirmView()
{
    if (environment_.catalog)
        environment_.catalog->onChange().remove(catalogListener_);
}

MergeConfirmView::Card MergeConfirmView::card(const std::optional<ContextRecord>& context) const
{
    if (!context)
        return { " ", std::nullopt, " ", " " };
    const auto language = environment_.language;
    std::string summary = title(context->productivity, language);
    if (context->status == ContextStatus::open)
        summary += " · " + contextStatusOpenTitle(language);
    return {
        context->name,
        environment_.catalog ? environment_.catalog->project(context->projectID) : std::nullopt,
        std::move(summary),
        CalendarDates::startedAtText(
            context->createdAt, environment_.services.now(), environment_.calendar, language),
    };
}

DialogSheet MergeConfirmView::dialog() const
{
    const auto language = environment_.language;
    auto cancel = [request = environment_.request] { request->sheet.set(std::nullopt); };
    auto merge = [weak = self_] {
        if (const auto self = weak.lock())
            self->merge();
    };
    const bool canMerge = source_ && target_ && !isMerging_;
    return DialogSheet(localizedString("contextMergeConfirmTitle", language), std::nullopt, DialogSheet::Width::form,
        {
            { localizedString("commonCancel", language), DialogButton::Role::cancel, isMerging_, false, std::move(cancel) },
            { localizedString("contextMergeButton", language), DialogButton::Role::primary, !canMerge, isMerging_,
                std::move(merge) },
        });
}

void MergeConfirmView::merge()
{
    if (!source_ || !target_ || isMerging_)
        return;
    isMerging_ = true;
    error_.reset();
    onChange_.notify();
    boost::asio::co_spawn(environment_.services.executor, run(self_.lock()), boost::asio::detached);
}

boost::asio::awaitable<void> MergeConfirmView::load(std::shared_ptr<MergeConfirmView> self)
{
    const auto store = self->environment_.services.store();
    auto readSource = [id = self->sourceID_](ContextStore& store) { return store.resolvedContext(id); };
    const auto source = co_await editStore(store, std::move(readSource));
    self->source_ = source ? *source : std::nullopt;
    self->onChange_.notify();
    auto readTarget = [id = self->targetID_](ContextStore& store) { return store.resolvedContext(id); };
    const auto target = co_await editStore(store, std::move(readTarget));
    self->target_ = target ? *target : std::nullopt;
    self->isLoading_ = false;
    self->onChange_.notify();
}

boost::asio::awaitable<void> MergeConfirmView::run(std::shared_ptr<MergeConfirmView> self)
{
    auto merging = MainContextEditActions(self->environment_.services).mergeContext(self->sourceID_, self->targetID_);
    const auto survivorID = co_await std::move(merging);
    self->isMerging_ = false;
    if (!survivorID) {
        self->error_ = localizedString("contextMergeError", self->environment_.language);
        self->onChange_.notify();
        co_return;
    }
    auto& request = *self->environment_.request;
    self->onChange_.notify();
    request.sheet.set(std::nullopt);
    request.pendingSelection.set(ContextMergeRequest::Selection { self->sourceID_, *survivorID });
}

} // namespace quorvel
