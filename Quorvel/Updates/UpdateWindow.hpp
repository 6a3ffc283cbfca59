#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Updates/AppUpdater.hpp"
#include "Quorvel/Updates/UpdateWindowModel.hpp"

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace quorvel {

// The app's update window: draws the UpdateWindowModel of the updater's state and hands the
// buttons and closing to it. It shows itself while the model is shown and hides otherwise.
class UpdateWindow : public QWidget {
public:
    // `runningVersion` is the version people see of the running app.
    UpdateWindow(std::shared_ptr<AppUpdater> updater, std::string runningVersion,
        std::function<AppLanguage::Resolved()> language, QWidget* parent = nullptr);
    ~UpdateWindow() override;

    const UpdateWindowModel& model() const { return model_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showState();

    std::shared_ptr<AppUpdater> updater_;
    std::string runningVersion_;
    std::function<AppLanguage::Resolved()> language_;
    ModelListeners<AppUpdater::Change>::Id listener_ = 0;
    UpdateWindowModel model_;
    QLabel* title_ = nullptr;
    QLabel* message_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
};

} // namespace quorvel
