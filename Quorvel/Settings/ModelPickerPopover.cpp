#include "Quorvel/Settings/ModelPickerPopover.hpp"

#include <algorithm>

#include "ModelCore/ModelConnections.hpp"
#include "ModelCore/ModelGateway.hpp"

namespace quorvel {

ModelPickerPopover::ModelPickerPopover(std::shared_ptr<ModelConnections> store, std::string rule,
    std::function<void()> dismiss, ModelServices services, std::function<AppLanguage::Resolved()> language)
    : store_(std::move(store))
    , rule_(std::move(rule))
    , dismiss_(std::move(dismiss))
    , services_(std::move(services))
{
    list_ = std::make_unique<ModelSearchList>(
        ModelSearchList::Inputs { store_, connectionIDs(), ModelSearchList::Style::popover, selected(),
            [this](const ModelPick& pick) { choose(pick); } },
        services_, std::move(language));
    observer_ = store_->addObserver([this](ModelConnections::Field field) {
        if (field == ModelConnections::Field::connections)
            list_->setConnectionIDs(connectionIDs());
        else if (field == ModelConnections::Field::assignments)
            list_->setSelected(selected());
    });
}

ModelPickerPopover::~ModelPickerPopover()
{
    store_->removeObserver(observer_);
    disappear();
}

std::optional<ModelPick> ModelPickerPopover::selected() const
{
    const auto found = store_->assignments().find(rule_);
    if (found == store_->assignments().end())
        return std::nullopt;
    return ModelPick { found->second.connectionID, found->second.model.id };
}

std::vector<Uuid> ModelPickerPopover::connectionIDs() const
{
    std::vector<Uuid> ids;
    for (const auto& connection : store_->connections())
        ids.push_back(connection.id);
    return ids;
}

void ModelPickerPopover::choose(const ModelPick& pick)
{
    const auto listed = store_->models().find(pick.connectionID);
    if (listed == store_->models().end())
        return;
    const auto model = std::find_if(listed->second.begin(), listed->second.end(),
        [&](const ModelInfo& info) { return info.id == pick.modelID; });
    if (model == listed->second.end())
        return;
    const ModelInfo chosen = *model;
    store_->assign(chosen, pick.connectionID, rule_);
    const auto dismiss = dismiss_; // closing may end this popover
    dismiss();
}

void ModelPickerPopover::appear()
{
    list_->appear();
    if (!services_.isShared(*store_) || refresh_)
        return;
    refresh_ = Task<void>::spawn(services_.main, [gateway = services_.gateway](CancellationToken) {
        return gateway->refreshAll();
    });
}

void ModelPickerPopover::disappear()
{
    if (refresh_)
        refresh_->cancel();
    refresh_.reset();
}

} // namespace quorvel
