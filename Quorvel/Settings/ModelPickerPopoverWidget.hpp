#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "AppSupport/Models/ModelServices.hpp"
#include "ContextCore/Text/AppLanguage.hpp"

namespace quorvel {

class ModelConnections;
class ModelPickerPopover;
class ModelSearchListWidget;

// The rule's model popover: a popup at its button holding the compact model search list, placed
// as every popover is (PopoverPlacement), so that it lies whole on the screen.
// Showing it checks every connection again; a pick assigns the model to the rule and closes it,
// as do Escape and a click outside. `onClosed` hears of every closing; a presenter that makes one
// popup per opening gives it Qt::WA_DeleteOnClose.
//
//     auto* popover = new ModelPickerPopoverWidget(ModelServices::app().shared, rule.id, ModelServices::app(),
//         language, [this] { modelButton_->update(); });
//     popover->setAttribute(Qt::WA_DeleteOnClose);
//     popover->popUp(*modelButton_);
class ModelPickerPopoverWidget : public QWidget {
public:
    ModelPickerPopoverWidget(std::shared_ptr<ModelConnections> store, std::string rule, ModelServices services,
        std::function<AppLanguage::Resolved()> language, std::function<void()> onClosed, QWidget* parent = nullptr);
    ~ModelPickerPopoverWidget() override;

    // Shows the popup under `anchor`, centred on it, or above it where the screen has no room below.
    void popUp(const QWidget& anchor);

    ModelPickerPopover& model() const { return *model_; }
    ModelSearchListWidget& list() const { return *list_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<ModelPickerPopover> model_;
    std::function<void()> onClosed_;
    ModelSearchListWidget* list_;
};

} // namespace quorvel
