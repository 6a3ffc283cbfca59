#pragma once

#include <memory>

#include "Quorvel/Settings/RedrawnSettingsPage.hpp"

namespace quorvel {

class GeneralSettingsPage;

// Shows the general page: the three theme tiles, the language and return-to-today pickers and
// the two reporting switches with the sharing note. It reads everything afresh from the model
// whenever the settings change, so a new language or theme shows at once.
class GeneralSettingsWidget final : public RedrawnSettingsPage {
public:
    GeneralSettingsWidget(std::unique_ptr<GeneralSettingsPage> model, const std::shared_ptr<NotificationCenter>& center,
        QWidget* parent = nullptr);
    ~GeneralSettingsWidget() override;

    GeneralSettingsPage& model() { return *model_; }

private:
    void draw(QVBoxLayout* page) override;

    std::unique_ptr<GeneralSettingsPage> model_;
};

} // namespace quorvel
