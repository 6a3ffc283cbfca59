#pragma once

#include <functional>

#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/ChangeCallbacks.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"

class QAbstractButton;
class QVBoxLayout;

namespace quorvel {

class PermissionGate;

// The gate page in the main window: the title, one row per listed permission with its reason
// and either the granted mark or the button that opens its guide (the first missing one is the
// prominent default button, which Return presses), and the way out for a user who cannot grant it
// here: recording off, which is the default button in its place where this session's screen can
// never be recorded. It draws the gate's lists and forwards the buttons; its appearance is
// reported to the gate.
class PermissionGateView : public QWidget {
public:
    PermissionGateView(PermissionGate& gate, std::function<AppLanguage::Resolved()> language, QWidget* parent = nullptr);
    ~PermissionGateView() override;

    QAbstractButton* guideButton(int row) const;
    // The first missing permission's button, or turning recording off where no grant helps; none
    // while every row is granted.
    QAbstractButton* defaultButton() const { return defaultButton_; }
    QAbstractButton& turnRecordingOffButton() const { return *turnOff_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Return presses the first missing permission's button.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showRows();
    void showTurnOff();

    PermissionGate& gate_;
    std::function<AppLanguage::Resolved()> language_;
    ChangeCallbacks::Id subscription_ = 0;
    QWidget* card_;
    QVBoxLayout* rows_;
    QAbstractButton* defaultButton_ = nullptr;
    DialogButtonWidget* turnOff_;
};

} // namespace quorvel
