#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "Foundation/Date.hpp"

namespace quorvel {

// The one flag editor the inspector may show: whose flag reason it edits and which control it
// hangs from. A popover matches another only with the same subject at the same control, so one
// flag is edited at one place, and a session whose start moved no longer matches.
struct FlagPopover {
    struct ContextSubject {
        std::int64_t contextID = 0;
        friend auto operator<=>(const ContextSubject&, const ContextSubject&) = default;
    };
    struct SessionSubject {
        std::int64_t id = 0;
        std::int64_t contextID = 0;
        Date start;
        friend auto operator<=>(const SessionSubject&, const SessionSubject&) = default;
    };
    using Subject = std::variant<ContextSubject, SessionSubject>;

    enum class Anchor { moreButton, contextLine, sessionButton, sessionLine };

    Subject subject;
    Anchor anchor = Anchor::moreButton;

    static FlagPopover context(std::int64_t contextID, Anchor anchor) { return { ContextSubject { contextID }, anchor }; }
    static FlagPopover session(std::int64_t sessionID, std::int64_t contextID, Date start, Anchor anchor)
    {
        return { SessionSubject { sessionID, contextID, start }, anchor };
    }

    friend bool operator==(const FlagPopover&, const FlagPopover&) = default;
};

// Reasons typed into flag editors that the store did not keep, by whose flag they are, kept by
// the window so that the next editor of that flag starts with the reason, wherever it hangs.
using KeptFlagReasons = std::map<FlagPopover::Subject, std::string>;

} // namespace quorvel
