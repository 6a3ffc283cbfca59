#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ContextCore/Records/ProjectRecord.hpp"
#include "Foundation/BootTimer.hpp"
#include "Foundation/Clock.hpp"
#include "Foundation/Executor.hpp"
#include "Foundation/Geometry.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class ProjectCatalog;

// The drag reordering of the project list. While a row is dragged over the list, `draft` is the
// order a drop at the pointer would give; near the list's top or bottom edge the list scrolls
// itself one row per tick; a drop hands the draft's whole order to the catalogue, which shows it at
// once and stores it. The page feeds the dragged id, the rows' and the list's frames (window
// coordinates, y growing downwards) and the pointer (list coordinates). Only the draft is
// observed: pointer moves that move no row tell no one. Main executor only.
class ProjectReorder : public std::enable_shared_from_this<ProjectReorder> {
public:
    enum class Edge { top, bottom };
    // Brings the row of a project (the add button for none) into view with that edge as anchor,
    // with a short ease-out.
    using Scroll = std::function<void(std::optional<std::int64_t> projectID, Edge anchor)>;

    struct Sources {
        std::shared_ptr<ProjectCatalog> catalog;
        std::shared_ptr<Clock> clock; // the autoscroll's ticks
        Executor executor; // the main executor
    };

    static constexpr double edgeZone = 40; // points inside the list's top and bottom edges
    static constexpr double tickSeconds = 0.15;
    static constexpr double scrollSeconds = 0.12;

    static std::shared_ptr<ProjectReorder> make(Sources sources);
    // The text a row's drag carries: "project:" and the id in decimal digits.
    static std::string payload(std::int64_t projectID);

    ProjectReorder(const ProjectReorder&) = delete;
    ProjectReorder& operator=(const ProjectReorder&) = delete;

    const std::optional<std::vector<ProjectRecord>>& draft() const { return draft_; }
    // Told when the draft comes, changes order or goes; `animated` says whether the rows move
    // with an animation.
    using DraftChange = std::function<void(bool animated)>;
    std::size_t addDraftListener(DraftChange listener);
    void removeDraftListener(std::size_t id);
    // The draft while there is one, else the catalogue's projects.
    const std::vector<ProjectRecord>& items() const;

    std::optional<std::int64_t> dragging;
    std::map<std::int64_t, Rect> rowFrames; // never pruned: rows no longer listed are never looked up
    Rect formFrame;
    std::optional<Point> pointer;
    int autoscrollDirection() const { return autoscrollDirection_; }
    bool isAutoscrolling() const { return autoscroll_.isPending(); }

    // The drop target's calls: whether a drop is taken (only while a row of this list is
    // dragged), a pointer that entered or moved over the list, one that left it, and a drop with
    // the text it carried (none when it carried none).
    bool acceptsDrop() const { return dragging.has_value(); }
    void dragMoved(Point location, const Scroll& scroll);
    void dragExited() { endDrag(); }
    void finishDrop(const std::optional<std::string>& payload);

    // The order shown for the current pointer.
    void updateDraft();
    // Starts, changes or stops autoscrolling for the current pointer.
    void updateAutoscroll(const Scroll& scroll);
    void stopAutoscroll();
    // Forgets the pointer and the draft of a drag that left the list or ended elsewhere; the
    // dragged id stays (the drag may come back).
    void endDrag();
    void clearDraft(bool animated = true);

private:
    explicit ProjectReorder(Sources sources);
    std::vector<std::int64_t> ids() const;
    void showOrder(const std::vector<std::int64_t>& ids, bool animated);
    void tellDraft(bool animated);
    void scheduleTick(int direction, Scroll scroll);
    bool autoscrollStep(int direction, const Scroll& scroll);

    Sources sources_;
    std::optional<std::vector<ProjectRecord>> draft_;
    std::vector<std::pair<std::size_t, DraftChange>> listeners_;
    std::size_t lastListener_ = 0;
    BootTimer autoscroll_;
    int autoscrollDirection_ = 0;
};

} // namespace quorvel
