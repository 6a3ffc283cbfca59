#pragma once

#include <memory>

#include <QWidget>

#include "Foundation/NotificationCenter.hpp"

class QVBoxLayout;

namespace quorvel {

class GeneralSettingsPage;

// Shows the general page: the three theme tiles, the language and return-to-today pickers and
// the two reporting switches with the sharing note. It reads everything afresh from the model
// whenever the settings change, so a new language or theme shows at once.
class GeneralSettingsWidget : public QWidget {
public:
    GeneralSettingsWidget(std::unique_ptr<GeneralSettingsPage> model, std::shared_ptr<NotificationCenter> center,
        QWidget* parent = nullptr);
    ~GeneralSettingsWidget() override;

    GeneralSettingsPage& model() { return *model_; }

private:
    void rebuild();

    std::unique_ptr<GeneralSettingsPage> model_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    NotificationObserver observer_;
};

} // namespace quorvel
