#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AppSupport/Models/ModelServices.hpp"
#include "AppSupport/OnboardingFlow.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Foundation/Uuid.hpp"
#include "Quorvel/Onboarding/OnboardingFrame.hpp"
#include "Quorvel/Settings/ModelPick.hpp"
#include "Quorvel/Settings/ModelSearchList.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

namespace quorvel {

class ModelConnections;

// The onboarding page that chooses which model of the connection just made does all the
// analysis: the connection's models in the inline search list, with the default model picked for
// a codex connection as soon as its list offers it (never over the user's own pick). Continue
// assigns the pick to every model task; Later goes on without assigning anything. Main thread
// only.
class OnboardingModelStep {
public:
    // Picked for codex connections when their list holds it.
    static constexpr std::string_view defaultModelID = "gpt-6-luna";

    struct Inputs {
        std::vector<OnboardingFlow::Step> steps;
        std::shared_ptr<ModelConnections> store;
        Uuid connectionID;
        std::function<void()> onDone;
        std::function<void()> onBack;
    };

    // The default model of a codex connection whose list holds it; none otherwise.
    static std::optional<ModelPick> defaultPick(const ModelConnections& store, const Uuid& connectionID);

    OnboardingModelStep(Inputs inputs, ModelServices services, std::function<AppLanguage::Resolved()> language);
    ~OnboardingModelStep();
    OnboardingModelStep(const OnboardingModelStep&) = delete;
    OnboardingModelStep& operator=(const OnboardingModelStep&) = delete;

    const std::optional<ModelPick>& selected() const { return selected_; }
    // The message shown when the pick had left the connection's list by the time of Continue.
    const std::optional<std::string>& goneMessage() const { return goneMessage_; }
    bool canContinue() const { return selected_.has_value(); }
    ModelSearchList& list() { return *list_; }
    OnboardingFrame frame() const;
    std::string text(std::string_view key) const;
    AppLanguage::Resolved language() const { return language_(); }

    // The page comes on screen: the list takes the focus and the default is picked if needed.
    void appear();
    // Picks the default when nothing is picked yet.
    void fillDefaultIfNeeded();
    void pick(const ModelPick& pick);
    // Assigns the picked model to every model task and finishes. A pick that has left the list
    // assigns nothing and does not finish: the selection is cleared and the page says so.
    void continueWithSelection();
    void later() const;
    void back() const;

    ChangeCallbacks& onChange() { return onChange_; }

private:
    std::vector<std::string> modelIDs() const;
    void setSelected(std::optional<ModelPick> selected);
    void notify() { onChange_.notify(); }

    Inputs inputs_;
    std::function<AppLanguage::Resolved()> language_;
    std::optional<ModelPick> selected_;
    std::optional<std::string> goneMessage_;
    std::vector<std::string> shownIDs_;
    std::size_t observer_ = 0;
    std::unique_ptr<ModelSearchList> list_;
    ChangeCallbacks onChange_;
};

} // namespace quorvel
