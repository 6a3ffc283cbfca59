#pragma once

#include <memory>

#include "Quorvel/Settings/RedrawnSettingsPage.hpp"

namespace quorvel {

class ContextSettingsPage;

// Draws the context page: the three pickers, then the context monitor's three switches. A
// picker whose stored value is none of its choices shows no selection.
class ContextSettingsWidget final : public RedrawnSettingsPage {
public:
    ContextSettingsWidget(std::unique_ptr<ContextSettingsPage> model, const std::shared_ptr<NotificationCenter>& center,
        QWidget* parent = nullptr);
    ~ContextSettingsWidget() override;

    ContextSettingsPage& model() { return *model_; }

private:
    void draw(QVBoxLayout* page) override;

    std::unique_ptr<ContextSettingsPage> model_;
};

} // namespace quorvel
