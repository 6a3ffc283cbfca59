#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ContextCore/Text/AppLanguage.hpp"
#include "ContextCore/Day/AppSiteUsage.hpp"
#include "Foundation/Geometry.hpp"

namespace quorvel::DayTreemap {

// Where a day's recorded time went: one box per project, one for productive and one for
// unproductive contexts without a project, one for time of no context; inside each box a tile
// per context, every area in proportion to seconds.

struct Entry {
    std::optional<std::int64_t> contextID; // absent for the day's unassigned time
    std::string name; // empty for the unassigned time
    bool isUnproductive = false;
    std::optional<std::int64_t> projectID;
    double seconds = 0;
    std::optional<AppSiteUsage::Item> topItem; // the app or site with most of the context's time

    // The context's name, or the localized label of the unassigned time.
    std::string title(AppLanguage::Resolved language) const;

    friend bool operator==(const Entry&, const Entry&) = default;
};

class GroupKey {
public:
    enum class Kind { project, noProject, noProjectUnproductive, other };

    static constexpr GroupKey project(std::int64_t projectID) { return GroupKey(Kind::project, projectID); }
    static constexpr GroupKey noProject() { return GroupKey(Kind::noProject, 0); }
    static constexpr GroupKey noProjectUnproductive() { return GroupKey(Kind::noProjectUnproductive, 0); }
    static constexpr GroupKey other() { return GroupKey(Kind::other, 0); }

    constexpr Kind kind() const { return kind_; }
    // The project of a `project` key.
    constexpr std::optional<std::int64_t> projectID() const
    {
        return kind_ == Kind::project ? std::optional<std::int64_t>(projectID_) : std::nullopt;
    }

    friend constexpr bool operator==(const GroupKey&, const GroupKey&) = default;

private:
    constexpr GroupKey(Kind kind, std::int64_t projectID)
        : kind_(kind)
        , projectID_(projectID)
    {
    }

    Kind kind_;
    std::int64_t projectID_;
};

struct Group {
    GroupKey key = GroupKey::other();
    std::vector<Entry> entries; // most seconds first

    // The entries' seconds, added in entry order.
    double seconds() const;

    friend bool operator==(const Group&, const Group&) = default;
};

// A group's box; its tiles leave the first header-height points of it free for the label.
struct Header {
    Group group;
    Rect frame;

    const GroupKey& id() const { return group.key; }
};

struct Tile {
    Entry entry;
    GroupKey groupKey = GroupKey::other();
    Rect frame;

    // The entry's context, or the smallest 64-bit integer for the unassigned time.
    std::int64_t id() const;
};

struct Layout {
    std::vector<Header> headers;
    std::vector<Tile> tiles;
};

// The entries with positive seconds, grouped, largest group first; each group's entries most
// seconds first. Ties keep the input order.
std::vector<Group> groups(std::span<const Entry> entries);

// Lays the groups out in (0, 0, width, height): a header for every box of at least 56 × 44
// points after a 2-point inset, and the tiles, each inset by 1 point.
Layout layout(std::span<const Group> groups, Size size, double headerHeight);

} // namespace quorvel::DayTreemap

template <>
struct std::hash<quorvel::DayTreemap::GroupKey> {
    std::size_t operator()(const quorvel::DayTreemap::GroupKey& key) const noexcept
    {
        const auto kind = static_cast<std::size_t>(key.kind());
        return key.projectID() ? std::hash<std::int64_t> {}(*key.projectID()) * 31 + kind : kind;
    }
};
