#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Quorvel/Timetable/CalendarEvents.hpp"

namespace quorvel {

// What the user fills in when asked to let the app read calendars: the calendar files and folders
// to read, the one of them chosen in the list, and the e-mail addresses that are the user's own.
// Allowing needs at least one calendar; removing needs a chosen one; declining keeps nothing.
class CalendarAccessForm {
public:
    const std::vector<std::string>& paths() const { return paths_; }
    // Adds an absolute path once; false for a relative, empty or already listed one.
    bool addPath(std::string path);

    const std::optional<std::size_t>& selected() const { return selected_; }
    // Chooses the path at the index of the list, or none; an index past the list chooses none.
    void select(std::optional<std::size_t> index);
    bool canRemove() const { return selected_.has_value(); }
    // Removes the chosen path; after it nothing is chosen.
    void removeSelected();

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
    std::optional<std::size_t> selected_;
    std::string addressText_;
};

} // namespace quorvel
