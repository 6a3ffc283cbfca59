#pragma once

#include <string_view>

#include "Platform/ErrorReports/ErrorEvent.hpp"

namespace quorvel {

// What is taken out of every report before it leaves the program: exception messages (they are
// replaced by the exception's type), the report's message, the machine's name, breadcrumbs, the
// locale and device name, every user detail but the id, and the home folder in every path.
struct ErrorReportScrubber {
    ErrorReportScrubber() = delete;

    static void scrub(ErrorEvent& event, std::string_view homeDirectory);
};

} // namespace quorvel
