#include "Quorvel/Onboarding/OnboardingModelStep.hpp"

#include <algorithm>

#include "ContextCore/Text/LocalizedString.hpp"
#include "ModelCore/ModelConnections.hpp"

namespace quorvel {

std::optional<ModelPick> OnboardingModelStep::defaultPick(const ModelConnections& store, const Uuid& connectionID)
{
    const auto connection = store.connection(connectionID);
    if (!connection || connection->kind != ModelKind::codex)
        return std::nullopt;
    const auto listed = store.models().find(connectionID);
    if (listed == store.models().end())
        return std::nullopt;
    const bool offered = std::any_of(listed->second.begin(), listed->second.end(),
        [](const ModelInfo& model) { return model.id == defaultModelID; });
    if (!offered)
        return std::nullopt;
    return ModelPick { connectionID, std::string(defaultModelID) };
}

OnboardingModelStep::OnboardingModelStep(Inputs inputs, ModelServices services, std::function<AppLanguage::Resolved()> language)
    : inputs_(std::move(inputs))
    , language_(language)
    , selected_(defaultPick(*inputs_.store, inputs_.connectionID))
    , shownIDs_(modelIDs())
{
    list_ = std::make_unique<ModelSearchList>(
        ModelSearchList::Inputs { inputs_.store, { inputs_.connectionID }, ModelSearchList::Style::inlined, selected_,
            [this](const ModelPick& chosen) { pick(chosen); } },
        std::move(services), std::move(language));
    observer_ = inputs_.store->addObserver([this](ModelConnections::Field field) {
        if (field != ModelConnections::Field::models)
            return;
        auto ids = modelIDs();
        if (ids == shownIDs_)
            return;
        shownIDs_ = std::move(ids);
        fillDefaultIfNeeded();
    });
}

OnboardingModelStep::~OnboardingModelStep()
{
    inputs_.store->removeObserver(observer_);
}

std::vector<std::string> OnboardingModelStep::modelIDs() const
{
    std::vector<std::string> ids;
    if (const auto listed = inputs_.store->models().find(inputs_.connectionID); listed != inputs_.store->models().end())
        for (const auto& model : listed->second)
            ids.push_back(model.id);
    return ids;
}

OnboardingFrame OnboardingModelStep::frame() const
{
    return { inputs_.steps, OnboardingFlow::Step::ai, [this] { back(); } };
}

std::string OnboardingModelStep::text(std::string_view key) const
{
    return localizedString(key, language_());
}

void OnboardingModelStep::appear()
{
    list_->appear();
    fillDefaultIfNeeded();
}

void OnboardingModelStep::fillDefaultIfNeeded()
{
    if (selected_)
        return;
    if (auto found = defaultPick(*inputs_.store, inputs_.connectionID))
        setSelected(std::move(found));
}

void OnboardingModelStep::pick(const ModelPick& chosen)
{
    goneMessage_.reset();
    setSelected(chosen);
}

void OnboardingModelStep::setSelected(std::optional<ModelPick> selected)
{
    selected_ = std::move(selected);
    list_->setSelected(selected_);
    notify();
}

void OnboardingModelStep::continueWithSelection()
{
    if (!selected_)
        return;
    const auto& models = inputs_.store->models();
    const auto listed = models.find(inputs_.connectionID);
    std::optional<ModelInfo> model;
    if (listed != models.end()) {
        const auto found = std::find_if(listed->second.begin(), listed->second.end(),
            [&](const ModelInfo& info) { return info.id == selected_->modelID; });
        if (found != listed->second.end())
            model = *found;
    }
    if (!model) {
        goneMessage_ = text("onboardingModelGone");
        setSelected(std::nullopt);
        return;
    }
    inputs_.store->assignToAllTasks(*model, inputs_.connectionID);
    const auto onDone = inputs_.onDone; // the page may be replaced by the next one
    onDone();
}

void OnboardingModelStep::later() const
{
    const auto onDone = inputs_.onDone;
    onDone();
}

void OnboardingModelStep::back() const
{
    const auto onBack = inputs_.onBack;
    onBack();
}

} // namespace quorvel
