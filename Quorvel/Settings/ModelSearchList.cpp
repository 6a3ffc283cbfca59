#include "Quorvel/Settings/ModelSearchList.hpp"

#include <algorithm>

#include "AppSupport/Models/ConnectionFlow.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "ModelCore/ModelConnections.hpp"

namespace quorvel {

ModelSearchList::ModelSearchList(
    Inputs inputs, ModelServices services, std::function<AppLanguage::Resolved()> language)
    : inputs_(std::move(inputs))
    , services_(std::move(services))
    , language_(std::move(language))
{
    observer_ = inputs_.store->addObserver([this](ModelConnections::Field field) {
        using Field = ModelConnections::Field;
        if (field == Field::connections || field == Field::models || field == Field::checking
            || field == Field::failedLists) {
            rebuild();
            onChange_.notify();
        }
    });
    rebuild();
}

ModelSearchList::~ModelSearchList()
{
    inputs_.store->removeObserver(observer_);
}

std::string ModelSearchList::text(std::string_view key) const
{
    return localizedString(key, language_());
}

std::string ModelSearchList::title(const ModelGroup& group) const
{
    if (isCompatible(group.connection.kind))
        return group.connection.name;
    return shortName(group.connection.kind).resolved(language_());
}

std::optional<ModelSearchList::ModelGroup> ModelSearchList::group(const Uuid& id) const
{
    const auto& store = *inputs_.store;
    const auto connection = store.connection(id);
    if (!connection)
        return std::nullopt;
    ModelGroup group { *connection, {}, store.checking().contains(id), store.failedLists().contains(id) };
    if (const auto listed = store.models().find(id); listed != store.models().end()) {
        std::copy_if(listed->second.begin(), listed->second.end(), std::back_inserter(group.models),
            [this](const ModelInfo& model) { return model.matches(query_); });
    }
    if (!group.models.empty())
        return group;
    if (inputs_.style == Style::popover && (group.isLoading || group.isFailed))
        return group;
    return std::nullopt;
}

void ModelSearchList::rebuild()
{
    groups_.clear();
    visiblePicks_.clear();
    lines_.clear();
    for (const auto& id : inputs_.connectionIDs) {
        if (auto found = group(id))
            groups_.push_back(std::move(*found));
    }
    double top = listPadding(inputs_.style);
    if (groups_.empty()) {
        lines_.push_back({ Line::Kind::noMatch, 0, std::nullopt, text("modelPickerNoMatch"), top, noMatchHeight });
        return;
    }
    for (std::size_t index = 0; index < groups_.size(); ++index) {
        const auto& group = groups_[index];
        if (inputs_.style == Style::popover) {
            lines_.push_back({ Line::Kind::header, index, std::nullopt, title(group), top, headerHeight });
            top += headerHeight;
        }
        for (const auto& model : group.models) {
            ModelPick pick { group.connection.id, model.id };
            visiblePicks_.push_back(pick);
            lines_.push_back({ Line::Kind::row, index, std::move(pick), model.name, top, rowHeight });
            top += rowHeight;
        }
    }
}

ModelSearchList::Content ModelSearchList::content() const
{
    if (inputs_.style == Style::popover || !groups_.empty() || inputs_.connectionIDs.empty())
        return Content::list;
    const auto& first = inputs_.connectionIDs.front();
    if (inputs_.store->checking().contains(first))
        return Content::loading;
    if (inputs_.store->failedLists().contains(first))
        return Content::failed;
    return Content::list;
}

double ModelSearchList::contentHeight() const
{
    return lines_.back().top + lines_.back().height + listPadding(inputs_.style);
}

std::optional<std::size_t> ModelSearchList::lineAt(double y) const
{
    const auto after = std::upper_bound(
        lines_.begin(), lines_.end(), y, [](double value, const Line& line) { return value < line.top; });
    if (after == lines_.begin())
        return std::nullopt;
    const auto index = static_cast<std::size_t>(after - lines_.begin()) - 1;
    if (y >= lines_[index].top + lines_[index].height)
        return std::nullopt;
    return index;
}

std::optional<std::size_t> ModelSearchList::highlightedLine() const
{
    if (!highlighted_)
        return std::nullopt;
    const auto found = std::find_if(
        lines_.begin(), lines_.end(), [this](const Line& line) { return line.pick == highlighted_; });
    if (found == lines_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - lines_.begin());
}

std::optional<ModelPick> ModelSearchList::firstVisible() const
{
    if (visiblePicks_.empty())
        return std::nullopt;
    return visiblePicks_.front();
}

void ModelSearchList::setHighlighted(std::optional<ModelPick> pick)
{
    highlighted_ = std::move(pick);
}

void ModelSearchList::setConnectionIDs(std::vector<Uuid> ids)
{
    if (ids == inputs_.connectionIDs)
        return;
    inputs_.connectionIDs = std::move(ids);
    rebuild();
    onChange_.notify();
}

void ModelSearchList::setSelected(std::optional<ModelPick> selected)
{
    if (selected == inputs_.selected)
        return;
    inputs_.selected = std::move(selected);
    if (inputs_.style == Style::inlined || !highlighted_)
        setHighlighted(inputs_.selected);
    onChange_.notify();
}

void ModelSearchList::appear()
{
    if (inputs_.style == Style::popover && !inputs_.selected)
        setHighlighted(firstVisible());
    else
        setHighlighted(inputs_.selected);
    isSearchFocused_ = true;
    onChange_.notify();
}

void ModelSearchList::setQuery(std::string query)
{
    if (query == query_)
        return;
    query_ = std::move(query);
    rebuild();
    if (inputs_.style == Style::popover) {
        setHighlighted(firstVisible());
        onChange_.notify();
        return;
    }
    const auto& selected = inputs_.selected;
    if (selected && std::find(visiblePicks_.begin(), visiblePicks_.end(), *selected) != visiblePicks_.end()) {
        setHighlighted(selected);
        onChange_.notify();
        return;
    }
    setHighlighted(firstVisible());
    onChange_.notify();
    if (highlighted_)
        inputs_.pick(*highlighted_);
}

void ModelSearchList::moveHighlight(int delta)
{
    if (visiblePicks_.empty())
        return;
    const auto count = static_cast<long>(visiblePicks_.size());
    long index = delta > 0 ? -1 : count;
    if (highlighted_) {
        if (const auto found = std::find(visiblePicks_.begin(), visiblePicks_.end(), *highlighted_);
            found != visiblePicks_.end())
            index = found - visiblePicks_.begin();
    }
    index = std::clamp(index + delta, 0L, count - 1);
    setHighlighted(visiblePicks_[static_cast<std::size_t>(index)]);
    onChange_.notify();
    if (inputs_.style == Style::inlined)
        inputs_.pick(*highlighted_);
}

bool ModelSearchList::pressReturn()
{
    if (inputs_.style != Style::popover || !highlighted_)
        return false;
    choose(*highlighted_);
    return true;
}

void ModelSearchList::hover(const ModelPick& pick)
{
    if (inputs_.style != Style::popover || highlighted_ == pick)
        return;
    setHighlighted(pick);
    onChange_.notify();
}

void ModelSearchList::click(const ModelPick& pick)
{
    choose(pick);
}

void ModelSearchList::choose(const ModelPick& pick)
{
    services_.trackClick(UsageEvent::Control::modelPick);
    // The action may close the list's popover and end this list with it: nothing after it.
    const auto action = inputs_.pick;
    action(pick);
}

void ModelSearchList::retry(const Uuid& connectionID)
{
    services_.trackClick(UsageEvent::Control::modelListRetry);
    const ConnectionFlow flow(inputs_.store, services_);
    if (flow.isShared())
        flow.startCheck(connectionID);
}

} // namespace quorvel
