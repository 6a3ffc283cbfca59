#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "AppSupport/NudgeWindowPolicy.hpp"
#include "ContextCore/Records/ContextRecord.hpp"
#include "ContextStorage/WorkEnvironment.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

// What the nudge card shows and the little it remembers of the pointer: written by the nudge
// controller, the open-context watcher's report and the card's input, read by the card and the
// panel. Every setter compares first and tells the listeners only about a real change.
// Main thread only.
class NudgeWindowModel {
public:
    using ContextID = std::int64_t;

    // The card has a fixed size (stored, or resized by the user) and fills the panel.
    bool fillsWindow() const { return fillsWindow_; }
    void setFillsWindow(bool value) { assign(fillsWindow_, value); }
    // The open productive contexts, most recently active first.
    const std::vector<ContextRecord>& contexts() const { return contexts_; }
    void setContexts(std::vector<ContextRecord> value) { assign(contexts_, std::move(value)); }
    // The current context as the watcher reports it.
    const std::optional<ContextRecord>& current() const { return current_; }
    void setCurrent(std::optional<ContextRecord> value) { assign(current_, std::move(value)); }
    // Why the card is up after a return; picks the title.
    std::optional<NudgeWindowPolicy::ReturnReason> returnReason() const { return returnReason_; }
    void setReturnReason(std::optional<NudgeWindowPolicy::ReturnReason> value) { assign(returnReason_, value); }
    // Where each context's work happens, to return to it.
    const std::map<ContextID, WorkEnvironment>& environments() const { return environments_; }
    void setEnvironments(std::map<ContextID, WorkEnvironment> value) { assign(environments_, std::move(value)); }
    int budget() const { return budget_; }
    void setBudget(int value) { assign(budget_, value); }
    const std::set<ContextID>& selection() const { return selection_; }
    void setSelection(std::set<ContextID> value) { assign(selection_, std::move(value)); }
    // Adds the id to the selection or removes it, as one change.
    void toggleSelection(ContextID id);
    std::optional<ContextID> hoveredID() const { return hoveredID_; }
    void setHoveredID(std::optional<ContextID> value) { assign(hoveredID_, value); }
    bool isCardHovered() const { return isCardHovered_; }
    void setCardHovered(bool value) { assign(isCardHovered_, value); }
    bool isCloseHovered() const { return isCloseHovered_; }
    void setCloseHovered(bool value) { assign(isCloseHovered_, value); }
    // A return to a context is under way: the card takes no input.
    bool isClosing() const { return isClosing_; }
    void setClosing(bool value) { assign(isClosing_, value); }
    // Raised each time the card is hidden.
    int hideCount() const { return hideCount_; }
    void setHideCount(int value) { assign(hideCount_, value); }

    ChangeCallbacks& onChange() { return onChange_; }

private:
    template <class Value> void assign(Value& field, Value value)
    {
        if (field == value)
            return;
        field = std::move(value);
        onChange_.notify();
    }

    bool fillsWindow_ = false;
    std::vector<ContextRecord> contexts_;
    std::optional<ContextRecord> current_;
    std::optional<NudgeWindowPolicy::ReturnReason> returnReason_;
    std::map<ContextID, WorkEnvironment> environments_;
    int budget_ = 3;
    std::set<ContextID> selection_;
    std::optional<ContextID> hoveredID_;
    bool isCardHovered_ = false;
    bool isCloseHovered_ = false;
    bool isClosing_ = false;
    int hideCount_ = 0;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
