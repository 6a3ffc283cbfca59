#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AppSupport/Usage/UsageEvent.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/DateInterval.hpp"
#include "SharedUI/ContextEditing/MainContextEditActions.hpp"

namespace quorvel {

// The editor of a flag's reason, for a new flag or an existing one, of a context or a session:
// the reason field and its note, then, for an existing flag, Remove, and always Cancel and the
// commit button ("flag" for a new flag, "commonSave" for an existing one). Commit hands over the
// draft exactly as typed, also when it is empty; the store cleans it.
class ContextFlagPopover {
public:
    // Points.
    static constexpr double width = 264;
    static constexpr double padding = 12;
    static constexpr double partSpacing = 10;
    static constexpr double fieldSpacing = 6;
    static constexpr double buttonSpacing = 8;

    enum class Button { remove, cancel, commit };

    struct Actions {
        std::function<void(std::string draft)> commit;
        std::function<void()> cancel;
        std::function<void()> remove;
    };

    // What the inspector does with a context's or a session's popover: `close` it first, then
    // flag with the committed text or remove the flag (recording the inspectorUnflag click).
    // `failed` hears of the committed text when the store could not keep the flag.
    using Failed = std::function<void(std::string reason)>;
    static Actions forContext(MainContextEditActions actions, std::int64_t contextID, DateInterval day,
        std::function<void()> close, std::function<void(UsageEvent::Control)> trackClick, Failed failed = {});
    static Actions forSession(MainContextEditActions actions, std::int64_t sessionID, std::int64_t contextID,
        Date start, std::function<Date()> now, std::function<void()> close,
        std::function<void(UsageEvent::Control)> trackClick, Failed failed = {});

    ContextFlagPopover(std::string draft, bool isEditing, Actions actions, AppLanguage::Resolved language);

    const std::string& draft() const { return draft_; }
    bool isEditing() const { return isEditing_; }
    // The line under the field after a commit the store did not keep; empty for none.
    const std::string& error() const { return error_; }
    void setError(std::string error) { error_ = std::move(error); }
    std::string placeholder() const;
    std::string note() const;
    // The buttons in their order.
    std::vector<Button> buttons() const;
    std::string title(Button button) const;

    void setDraft(std::string draft) { draft_ = std::move(draft); }
    // Runs the button's action: Return in the field is the commit button, Escape the cancel one.
    void press(Button button) const;

private:
    std::string draft_;
    bool isEditing_;
    std::string error_;
    Actions actions_;
    AppLanguage::Resolved language_;
};

} // namespace quorvel
