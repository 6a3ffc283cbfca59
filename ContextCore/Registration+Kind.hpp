#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quorvel::Registration {

// The kind of a registration queue line: which table its record id points into. The raw values
// are stored in the queue's `kind` column.
enum class Kind {
    project, // "project": a project id
    context, // "context": a context id
    session, // "session": a session id
    activity, // "activity": an activity id
    note, // "note": a note id
    judgment, // "judgment": a quick judgment id
    openCount, // "open_count": recorded_at of an open-context count, in Unix seconds
    statusChange, // "status_change": a status change id
    recordedDay, // "recorded_day": a local day as yyyymmdd
};

inline constexpr std::array<Kind, 9> allKinds = {Kind::project, Kind::context, Kind::session, Kind::activity,
    Kind::note, Kind::judgment, Kind::openCount, Kind::statusChange, Kind::recordedDay};
// Kinds whose rows become one request each, and kinds sent in groups or per day; the store
// reads the two groups in separate batches.
inline constexpr std::array<Kind, 5> recordKinds = {
    Kind::project, Kind::context, Kind::session, Kind::activity, Kind::note};
inline constexpr std::array<Kind, 4> eventKinds = {
    Kind::judgment, Kind::openCount, Kind::statusChange, Kind::recordedDay};

std::string_view rawValue(Kind kind);
// The kind with exactly this raw value; none for anything else (the legacy "reopened" too).
std::optional<Kind> kindNamed(std::string_view rawValue);

} // namespace quorvel::Registration
