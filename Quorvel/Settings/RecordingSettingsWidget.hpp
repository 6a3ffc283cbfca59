#pragma once

#include <memory>

#include <QWidget>

#include "Foundation/NotificationCenter.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QCheckBox;
class QComboBox;
class QLabel;

namespace quorvel {

class LoginItemRows;
class RecordingSettingsPage;

// Shows the recording page: the recording switch, the interval picker, the login-item switch
// with its failure line, and the quit-confirmation switch. It shows the settings afresh on each
// change; the login-item status is read again when the page shows, when the login item changed
// and when the app becomes active.
class RecordingSettingsWidget : public QWidget {
public:
    RecordingSettingsWidget(std::unique_ptr<RecordingSettingsPage> model, std::shared_ptr<LoginItemRows> loginItem,
        std::shared_ptr<NotificationCenter> center, QWidget* parent = nullptr);
    ~RecordingSettingsWidget() override;

    RecordingSettingsPage& model() { return *model_; }
    QCheckBox* recordSwitch() const { return record_; }
    QComboBox* intervalPicker() const { return interval_; }
    QCheckBox* loginItemSwitch() const { return loginItemSwitch_; }
    QLabel* loginItemFailure() const { return failure_; }
    QCheckBox* confirmQuitSwitch() const { return confirmQuit_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::unique_ptr<RecordingSettingsPage> model_;
    std::shared_ptr<LoginItemRows> loginItem_;
    QCheckBox* record_;
    QComboBox* interval_;
    QCheckBox* loginItemSwitch_;
    QLabel* failure_;
    QCheckBox* confirmQuit_;
    NotificationObserver settingsObserver_;
    NotificationObserver loginItemObserver_;
    ChangeCallbacks::Id loginItemSubscription_;
};

} // namespace quorvel
