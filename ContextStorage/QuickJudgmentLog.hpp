#pragma once

#include <filesystem>
#include <string>

#include "ContextCore/Quick/QuickJudgmentRecord.hpp"
#include "Foundation/AppCalendar.hpp"
#include "Foundation/Date.hpp"

namespace quorvel {

// The writer of the judgment log (see QuickJudgmentRecord): appends one line per judgment of the
// built-in screen rule to the day's file under the support folder, and on a day's first line
// removes the files that are more than 30 days old. The folders are 0700 and the files 0600.
// A program running under the product's own bundle identifier writes nothing at all.
class QuickJudgmentLog {
public:
    // `bundleIdentifier` is the running program's, `supportDirectory` the app's support folder.
    QuickJudgmentLog(std::string bundleIdentifier, std::filesystem::path supportDirectory);

    bool isEnabled() const { return enabled_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Appends the record to the file of `now`'s day in the calendar. A failure is only logged
    // ("quick" category); it never reaches the caller.
    void write(const QuickJudgmentRecord& record, Date now, const AppCalendar& calendar) const;

private:
    // Throws std::filesystem::filesystem_error or JsonError.
    void append(const QuickJudgmentRecord& record, Date now, const AppCalendar& calendar) const;
    void removeExpiredFiles(Date now, const AppCalendar& calendar) const;

    std::filesystem::path supportDirectory_;
    std::filesystem::path folder_;
    bool enabled_ = false;
};

} // namespace quorvel
