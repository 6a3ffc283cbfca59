#include "Quorvel/ContextEditing/MergePickerView.hpp"

#include <algorithm>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include "ContextCore/Day/CalendarDates.hpp"
#include "ContextCore/Records/ContextStatus.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/Text.hpp"
#include "SharedUI/ContextEditing/StoreEdit.hpp"

namespace quorvel {

namespace {

constexpr std::string_view separator = " · ";

} // namespace

std::shared_ptr<MergePickerView> MergePickerView::make(std::int64_t sourceID, Environment environment)
{
    const std::shared_ptr<MergePickerView> picker(new MergePickerView(sourceID, std::move(environment)));
    const std::weak_ptr<MergePickerView> weak = picker;
    auto changed = [weak] {
        if (const auto self = weak.lock())
            self->onChange_.notify();
    };
    if (picker->environment_.candidates)
        picker->candidatesListener_ = picker->environment_.candidates->onChange().add(changed);
    if (picker->environment_.catalog)
        picker->catalogListener_ = picker->environment_.catalog->onChange().add(changed);
    picker->search();
    return picker;
}

MergePickerView::MergePickerView(std::int64_t sourceID, Environment environment)
    : sourceID_(sourceID)
    , environment_(std::move(environment))
{
}

MergePickerView::~MergePickerView()
{
    if (environment_.candidates)
        environment_.candidates->onChange().remove(candidatesListener_);
    if (environment_.catalog)
        environment_.catalog->onChange().remove(catalogListener_);
}

std::vector<ContextRecord> MergePickerView::rows() const
{
    if (trimmingWhitespace(query_).empty())
        return environment_.candidates ? environment_.candidates->candidates(sourceID_) : std::vector<ContextRecord> {};
    return found_;
}

std::vector<MergePickerView::Row> MergePickerView::rowModels() const
{
    const auto language = environment_.language;
    const Date now = environment_.services.now();
    std::vector<Row> models;
    for (auto& context : rows()) {
        std::string detail;
        if (context.status == ContextStatus::open)
            detail = contextStatusOpenTitle(language) + std::string(separator);
        detail += CalendarDates::activityTimeText(context.lastActivityAt, now, environment_.calendar, language);
        detail += std::string(separator) + title(context.productivity, language);
        auto project = environment_.catalog ? environment_.catalog->project(context.projectID) : std::nullopt;
        models.push_back({ std::move(context), std::move(project), std::move(detail) });
    }
    return models;
}

double MergePickerView::listHeight(std::size_t count)
{
    return std::min(rowHeight * static_cast<double>(count) + 2 * listInset, maximumListHeight);
}

DialogSheet MergePickerView::dialog() const
{
    const auto language = environment_.language;
    return DialogSheet(localizedString("contextMergeTitle", language), std::nullopt, DialogSheet::Width::form,
        { { localizedString("commonCancel", language), DialogButton::Role::cancel, false, false,
            [request = environment_.request] { request->sheet.set(std::nullopt); } } });
}

void MergePickerView::setQuery(std::string query)
{
    query_ = std::move(query);
    highlighted_ = 0;
    if (trimmingWhitespace(query_) != searchedText_)
        search();
    onChange_.notify();
}

void MergePickerView::setHighlighted(int index)
{
    if (index == highlighted_)
        return;
    highlighted_ = index;
    onChange_.notify();
}

bool MergePickerView::moveDown()
{
    const auto count = static_cast<int>(rows().size());
    if (count > 0)
        setHighlighted(std::min(highlighted_ + 1, count - 1));
    return true;
}

bool MergePickerView::moveUp()
{
    const auto count = static_cast<int>(rows().size());
    if (count > 0)
        setHighlighted(std::max(0, std::min(count - 1, highlighted_ - 1)));
    return true;
}

void MergePickerView::submit()
{
    const auto shown = rows();
    if (highlighted_ >= 0 && highlighted_ < static_cast<int>(shown.size()))
        choose(shown[static_cast<std::size_t>(highlighted_)]);
}

void MergePickerView::choose(const ContextRecord& context)
{
    environment_.request->chooseTarget(context.id);
}

void MergePickerView::search()
{
    searchedText_ = trimmingWhitespace(query_);
    ++generation_;
    if (searchedText_.empty()) {
        found_.clear();
        return;
    }
    ++running_;
    boost::asio::co_spawn(environment_.services.executor, find(shared_from_this(), searchedText_, generation_),
        boost::asio::detached);
}

boost::asio::awaitable<void> MergePickerView::find(std::shared_ptr<MergePickerView> self, std::string text, std::int64_t generation)
{
    auto read = [text = std::move(text)](ContextStore& store) { return store.searchContexts(text, searchLimit); };
    auto found = co_await editStore(self->environment_.services.store(), std::move(read));
    --self->running_;
    if (generation != self->generation_)
        co_return; // a newer text owns the list
    self->found_.clear();
    if (found)
        std::copy_if(found->begin(), found->end(), std::back_inserter(self->found_),
            [sourceID = self->sourceID_](const ContextRecord& context) { return context.id != sourceID; });
    self->onChange_.notify();
}

} // namespace quorvel
