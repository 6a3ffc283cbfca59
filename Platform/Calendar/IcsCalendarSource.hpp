#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Foundation/AppCalendar.hpp"
#include "Platform/Calendar/CalendarSource.hpp"

namespace quorvel {

class FolderWatcher;

// The calendars the user chose as iCalendar files (libical): single .ics files, and folders
// whose .ics files (and those of their subfolders, one level down, as calendar collections
// keep them) are read. Repeating events are expanded with their exceptions (EXDATE), moved or
// changed occurrences (RECURRENCE-ID) and the files' own time zones (VTIMEZONE); times without
// a zone and all-day dates are taken in the calendar's zone. An event is cancelled by
// STATUS:CANCELLED and declined when an attendee whose address is one of the user's has
// PARTSTAT=DECLINED; its colour is the calendar's COLOR. Nothing the files point to (URL,
// ATTACH, subscriptions) is ever fetched.
//
// Parsed files are kept until their size or modification time changes; files above
// `maximumFileSize` are skipped, and a query returns at most `maximumOccurrences`. The folders
// (or the folders of the chosen files) are watched, and every batch of changes to calendar
// files calls the change handler, on the watcher's thread. Safe to use from several threads.
class IcsCalendarSource final : public CalendarSource {
public:
    static constexpr std::uintmax_t maximumFileSize = 8 * 1024 * 1024;
    static constexpr std::size_t maximumOccurrences = 2000;

    IcsCalendarSource(std::vector<std::filesystem::path> paths, std::vector<std::string> userAddresses,
        std::function<AppCalendar()> calendar);
    ~IcsCalendarSource() override;

    std::vector<CalendarOccurrence> occurrences(Date start, Date end) override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    struct ParsedFile;
    std::vector<std::filesystem::path> calendarFiles() const;
    std::shared_ptr<const ParsedFile> parsed(const std::filesystem::path& file);

    const std::vector<std::filesystem::path> paths_;
    const std::vector<std::string> userAddresses_;
    const std::function<AppCalendar()> calendar_;
    std::mutex mutex_;
    std::vector<std::pair<std::filesystem::path, std::shared_ptr<const ParsedFile>>> cache_;
    std::shared_ptr<std::function<void()>> handler_;
    std::vector<std::unique_ptr<FolderWatcher>> watchers_;
};

} // namespace quorvel
