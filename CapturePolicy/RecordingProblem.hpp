#pragma once

#include <optional>
#include <string_view>

namespace quorvel {

// What keeps the helper from recording while recording is on and nothing stops it. The helper
// keeps it in the shared settings, where the app reads it, and shows it in its tray item.
enum class RecordingProblem {
    diskFull, // the file system of the store and the recordings has no room left; recording resumes once it has
    storeUnavailable, // the store file cannot be opened (no store, cut short, unreadable); tried again at each frame
};

// The stored text of a problem ("diskFull", "storeUnavailable").
std::string_view rawValue(RecordingProblem problem);
// The problem a stored text names; none for any other text.
std::optional<RecordingProblem> recordingProblem(std::string_view rawValue);
// The keys of the problem's texts in the string table: the short line of the tray item, and the
// app's notice.
std::string_view titleKey(RecordingProblem problem);
std::string_view noticeKey(RecordingProblem problem);

} // namespace quorvel
