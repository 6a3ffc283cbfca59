#pragma once

#include <memory>

#include "Quorvel/Settings/RedrawnSettingsPage.hpp"

namespace quorvel {

class MenuBarSettingsPage;

// Draws the menu-bar page: its four sections of switches with their notes.
class MenuBarSettingsWidget final : public RedrawnSettingsPage {
public:
    MenuBarSettingsWidget(std::unique_ptr<MenuBarSettingsPage> model, const std::shared_ptr<NotificationCenter>& center,
        QWidget* parent = nullptr);
    ~MenuBarSettingsWidget() override;

    MenuBarSettingsPage& model() { return *model_; }

private:
    void draw(QVBoxLayout* page) override;

    std::unique_ptr<MenuBarSettingsPage> model_;
};

} // namespace quorvel
