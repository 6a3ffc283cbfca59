#include "Quorvel/Projects/ProjectReorder.hpp"

#include <algorithm>
#include <limits>

#include "ContextCore/Records/ProjectRules.hpp"
#include "SharedUI/ContextEditing/ProjectCatalog.hpp"

namespace quorvel {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

} // namespace

std::shared_ptr<ProjectReorder> ProjectReorder::make(Sources sources)
{
    return std::shared_ptr<ProjectReorder>(new ProjectReorder(std::move(sources)));
}

std::string ProjectReorder::payload(std::int64_t projectID)
{
    return "project:" + std::to_string(projectID);
}

ProjectReorder::ProjectReorder(Sources sources)
    : sources_(std::move(sources))
{
}

std::size_t ProjectReorder::addDraftListener(DraftChange listener)
{
    listeners_.emplace_back(++lastListener_, std::move(listener));
    return lastListener_;
}

void ProjectReorder::removeDraftListener(std::size_t id)
{
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ProjectReorder::tellDraft(bool animated)
{
    for (const auto& [id, listener] : listeners_)
        listener(animated);
}

const std::vector<ProjectRecord>& ProjectReorder::items() const
{
    return draft_ ? *draft_ : sources_.catalog->projects();
}

std::vector<std::int64_t> ProjectReorder::ids() const
{
    std::vector<std::int64_t> ids;
    for (const auto& project : items())
        ids.push_back(project.id);
    return ids;
}

void ProjectReorder::dragMoved(Point location, const Scroll& scroll)
{
    if (!dragging)
        return;
    pointer = location;
    updateDraft();
    updateAutoscroll(scroll);
}

void ProjectReorder::updateDraft()
{
    if (!dragging || !pointer)
        return;
    const std::vector<std::int64_t> current = ids();
    if (std::ranges::find(current, *dragging) == current.end())
        return;
    std::vector<double> midpoints;
    midpoints.reserve(current.size());
    for (const auto id : current) {
        const auto frame = rowFrames.find(id);
        midpoints.push_back(frame == rowFrames.end() ? infinity : frame->second.y + frame->second.height / 2);
    }
    const double y = formFrame.y + pointer->y;
    const auto dropIndex = static_cast<std::ptrdiff_t>(ProjectRules::insertionIndex(y, midpoints));
    const auto moved = ProjectRules::moved(current, *dragging, dropIndex);
    if (moved == current) {
        if (!draft_) {
            draft_ = items();
            tellDraft(false);
        }
        return;
    }
    showOrder(moved, true);
}

void ProjectReorder::showOrder(const std::vector<std::int64_t>& ids, bool animated)
{
    const auto& records = items();
    std::vector<ProjectRecord> ordered;
    ordered.reserve(ids.size());
    for (const auto id : ids) {
        const auto found = std::ranges::find(records, id, &ProjectRecord::id);
        if (found != records.end())
            ordered.push_back(*found);
    }
    if (draft_ && *draft_ == ordered)
        return;
    draft_ = std::move(ordered);
    tellDraft(animated);
}

void ProjectReorder::updateAutoscroll(const Scroll& scroll)
{
    if (!pointer) {
        stopAutoscroll();
        return;
    }
    int direction = 0;
    if (pointer->y < edgeZone)
        direction = -1;
    else if (pointer->y > formFrame.height - edgeZone)
        direction = 1;
    if (direction == autoscrollDirection_)
        return;
    stopAutoscroll();
    if (direction == 0)
        return;
    autoscrollDirection_ = direction;
    if (autoscrollStep(direction, scroll))
        scheduleTick(direction, scroll);
}

void ProjectReorder::scheduleTick(int direction, Scroll scroll)
{
    autoscroll_ = sources_.clock->scheduleAfter(tickSeconds, sources_.executor,
        [weak = weak_from_this(), direction, scroll = std::move(scroll)]() mutable {
            const auto self = weak.lock();
            if (!self)
                return;
            if (self->autoscrollStep(direction, scroll))
                self->scheduleTick(direction, std::move(scroll));
        });
}

bool ProjectReorder::autoscrollStep(int direction, const Scroll& scroll)
{
    updateDraft();
    const std::vector<std::int64_t> current = ids();
    const auto frame = [this](std::int64_t id) -> const Rect* {
        const auto found = rowFrames.find(id);
        return found == rowFrames.end() ? nullptr : &found->second;
    };
    if (direction < 0) {
        for (auto id = current.rbegin(); id != current.rend(); ++id) {
            const Rect* row = frame(*id);
            if ((row ? row->y : infinity) < formFrame.y) {
                scroll(*id, Edge::top);
                return true;
            }
        }
        return false;
    }
    for (const auto id : current) {
        const Rect* row = frame(id);
        if ((row ? row->maxY() : -infinity) > formFrame.maxY()) {
            scroll(id, Edge::bottom);
            return true;
        }
    }
    scroll(std::nullopt, Edge::bottom);
    return false;
}

void ProjectReorder::stopAutoscroll()
{
    autoscroll_.cancel();
    autoscrollDirection_ = 0;
}

void ProjectReorder::endDrag()
{
    if (!dragging)
        return;
    stopAutoscroll();
    pointer.reset();
    clearDraft();
}

void ProjectReorder::clearDraft(bool animated)
{
    if (!draft_)
        return;
    draft_.reset();
    tellDraft(animated);
}

void ProjectReorder::finishDrop(const std::optional<std::string>& payloadText)
{
    stopAutoscroll();
    pointer.reset();
    const auto draggedID = std::exchange(dragging, std::nullopt);
    if (!draggedID || !draft_) {
        clearDraft();
        return;
    }
    // Only the dragged row's own text saves: anything else puts the stored order back.
    if (payloadText != payload(*draggedID)) {
        clearDraft();
        return;
    }
    // The catalogue shows the draft's order at once, so nothing moves when the draft goes.
    sources_.catalog->applyOrder(ids());
    clearDraft(false);
}

} // namespace quorvel
