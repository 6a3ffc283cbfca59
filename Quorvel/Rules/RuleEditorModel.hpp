#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ContextCore/Rules/ContextRule.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Rules/RuleChoice.hpp"
#include "Quorvel/Rules/RuleEffortPicker.hpp"
#include "Quorvel/Rules/RuleModelButton.hpp"
#include "Quorvel/Rules/RulePromptSection.hpp"
#include "Quorvel/Rules/RuleSources.hpp"
#include "Quorvel/Rules/RuleTriggerEditor.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class PromptEditorController;

// The page that edits one AI rule: its name (custom rules only), on/off, triggers, hold and rest,
// model and prompt, with delete (custom rules) or reset (built-in rules) behind an alert. There
// is no save: every edit of the draft is stored at once through the rule store, problems or not;
// a blank name stores the stored name while the draft keeps the blank. What the page shows
// beside the draft (warnings, the other rules, run now, dependents, reset) is worked out from
// the store and the model assignments on every read, and a change of either is announced.
// Main thread only.
class RuleEditorModel {
public:
    using Sources = RuleSources;

    enum class Section { nameAndState, warnings, triggers, timing, model, prompt, actions };

    struct SectionHeader {
        Section section;
        std::optional<std::string> header;

        bool operator==(const SectionHeader&) const = default;
    };

    struct Alert {
        std::string title;
        std::optional<std::string> message;
        std::string confirm;
        bool isDestructive;
        std::string cancel;

        bool operator==(const Alert&) const = default;
    };

    RuleEditorModel(Sources sources, ContextRule draft, std::function<void()> close);
    RuleEditorModel(const RuleEditorModel&) = delete;
    RuleEditorModel& operator=(const RuleEditorModel&) = delete;

    const ContextRule& draft() const { return draft_; }
    std::optional<BuiltInRule> builtIn() const { return draft_.builtIn(); }
    std::string text(std::string_view key) const;
    AppLanguage::Resolved language() const { return sources_.language(); }

    // The seven sections in page order, with their headers.
    std::vector<SectionHeader> sections() const;
    // Every rule but the edited one, in list order.
    std::vector<ContextRule> otherRules() const;
    // Each problem's message in problem order, then the model's problem.
    std::vector<std::string> warnings() const;
    bool canRunNow() const;
    std::vector<ContextRule> dependents() const;
    bool isResetAllowed() const;

    // Their edits go to this page's draft.
    std::vector<RuleTriggerEditor> triggerEditors();
    std::vector<RuleChoice<RuleHold>> holdChoices() const;
    std::vector<RuleChoice<RuleRest>> restChoices() const;
    RulePromptSection promptSection() const;
    const std::shared_ptr<PromptEditorController>& promptEditor() const { return promptEditor_; }
    RuleModelButton& modelButton() { return modelButton_; }
    RuleEffortPicker& effortPicker() { return effortPicker_; }

    void setName(std::string name);
    void setOn(bool isOn);
    void setTrigger(std::size_t index, RuleTrigger trigger);
    // Appends a screen-change trigger on the app, every hour, following no rule, without filters.
    void addTrigger();
    void removeTrigger(std::size_t index);
    void setHold(RuleHold hold);
    void setRest(RuleRest rest);
    void setPrompt(std::string prompt);
    // Asks the helper to run the rule now (only while it can run).
    void runNow();
    void close();

    bool isConfirmingDelete() const { return isConfirmingDelete_; }
    Alert deleteAlert() const;
    void requestDelete();
    void confirmDelete();
    void cancelDelete();

    bool isConfirmingReset() const { return isConfirmingReset_; }
    Alert resetAlert() const;
    void requestReset();
    void confirmReset();
    void cancelReset();

    ChangeCallbacks& onChange() { return onChange_; }

private:
    // Edits the draft, stores it and announces the change.
    template <class Edit> void change(Edit edit)
    {
        edit(draft_);
        save();
        onChange_.notify();
    }
    void save();

    Sources sources_;
    ContextRule draft_;
    std::function<void()> close_;
    std::shared_ptr<PromptEditorController> promptEditor_;
    RuleModelButton modelButton_;
    RuleEffortPicker effortPicker_;
    bool isConfirmingDelete_ = false;
    bool isConfirmingReset_ = false;
    bool isSaving_ = false; // the store's change from our own save is announced once, after it
    ChangeCallbacks onChange_;
    RuleSourcesObserver observer_;
};

} // namespace quorvel
