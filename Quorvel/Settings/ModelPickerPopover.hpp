#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSupport/Models/ModelServices.hpp"
#include "Foundation/Task.hpp"
#include "Quorvel/Settings/ModelSearchList.hpp"

namespace quorvel {

class ModelConnections;

// What the rule's model popover shows and does: every connection's models, the rule's assigned
// model checked, and a pick stored as the rule's new assignment before the popover closes.
// Opening it checks every connection again (over the shared store only). Main thread only.
class ModelPickerPopover {
public:
    ModelPickerPopover(std::shared_ptr<ModelConnections> store, std::string rule, std::function<void()> dismiss,
        ModelServices services, std::function<AppLanguage::Resolved()> language);
    ~ModelPickerPopover();
    ModelPickerPopover(const ModelPickerPopover&) = delete;
    ModelPickerPopover& operator=(const ModelPickerPopover&) = delete;

    const std::string& rule() const { return rule_; }
    ModelSearchList& list() { return *list_; }
    const ModelSearchList& list() const { return *list_; }

    // The rule's assigned model; none without an assignment.
    std::optional<ModelPick> selected() const;
    // Every connection, in the stored order.
    std::vector<Uuid> connectionIDs() const;

    // Assigns the pick's model to the rule and closes; nothing when the model has left the
    // connection's list meanwhile.
    void choose(const ModelPick& pick);
    // The content came on screen: the list's highlight and focus, and a check of every connection.
    void appear();
    // The content went away: the check's task is cancelled (the gateway's checks run on).
    void disappear();

private:
    std::shared_ptr<ModelConnections> store_;
    std::string rule_;
    std::function<void()> dismiss_;
    ModelServices services_;
    std::unique_ptr<ModelSearchList> list_;
    std::size_t observer_ = 0;
    std::optional<Task<void>> refresh_;
};

} // namespace quorvel
