#pragma once

#include <array>

#include "Foundation/RawValue.hpp"

namespace quorvel::Registration {

// The kind of a registration queue line: which table its record id points into. The raw values
// are stored in the queue's `kind` column; the legacy marker "reopened" is no kind.
enum class Kind {
    project, // a project id
    context, // a context id
    session, // a session id
    activity, // an activity id
    note, // a note id
    judgment, // a quick judgment id
    openCount, // recorded_at of an open-context count, in Unix seconds
    statusChange, // a status change id
    recordedDay, // a local day as yyyymmdd
};

constexpr auto rawValueTable(Kind)
{
    return std::to_array<RawValueCase<Kind>>({
        {Kind::project, "project"},
        {Kind::context, "context"},
        {Kind::session, "session"},
        {Kind::activity, "activity"},
        {Kind::note, "note"},
        {Kind::judgment, "judgment"},
        {Kind::openCount, "open_count"},
        {Kind::statusChange, "status_change"},
        {Kind::recordedDay, "recorded_day"},
    });
}

// Kinds whose rows become one request each, and kinds sent in groups or per day; the store
// reads the two groups in separate batches.
inline constexpr std::array<Kind, 5> recordKinds = {
    Kind::project, Kind::context, Kind::session, Kind::activity, Kind::note};
inline constexpr std::array<Kind, 4> eventKinds = {
    Kind::judgment, Kind::openCount, Kind::statusChange, Kind::recordedDay};

} // namespace quorvel::Registration
