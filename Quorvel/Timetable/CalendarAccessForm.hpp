#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Quorvel/Timetable/CalendarEvents.hpp"

namespace quorvel {

// What the user fills in when asked to let the app read calendars: the calendar files and folders
// to read and the e-mail addresses that are the user's own. Allowing needs at least one calendar;
// declining keeps nothing.
class CalendarAccessForm {
public:
    const std::vector<std::string>& paths() const { return paths_; }
    // Adds an absolute path once; false for a relative, empty or already listed one.
    bool addPath(std::string path);
    void removePath(std::size_t index);

    const std::string& addressText() const { return addressText_; }
    void setAddressText(std::string text) { addressText_ = std::move(text); }
    // The addresses of the text: separated by commas, semicolons or white space, without a
    // "mailto:" prefix, each once; words without an "@" are left out.
    std::vector<std::string> addresses() const;

    bool canAllow() const { return !paths_.empty(); }
    // The granted consent with the chosen calendars; none while no calendar is chosen.
    std::optional<CalendarConsent> allow() const;
    static CalendarConsent decline();

private:
    std::vector<std::string> paths_;
    std::string addressText_;
};

} // namespace quorvel
