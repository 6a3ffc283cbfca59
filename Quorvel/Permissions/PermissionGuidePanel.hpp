#pragma once

#include <QWidget>

#include "SharedUI/ChangeCallbacks.hpp"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quorvel {

class PermissionGuide;

// The guide's panel: a small window above the others that shows while the guide is open, beside
// the window it was opened from, and draws its content; the switch and the buttons go to the guide. Untrusted texts (the session
// check's reason) show as plain text.
class PermissionGuidePanel : public QWidget {
public:
    explicit PermissionGuidePanel(PermissionGuide& guide, QWidget* parent = nullptr);
    ~PermissionGuidePanel() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void follow();
    void placeBesideOwner();
    void showContent();

    PermissionGuide& guide_;
    ChangeCallbacks::Id subscription_ = 0;
    QLabel* title_;
    QLabel* lines_; // what to know and do, one paragraph a line
    QCheckBox* accessibilitySwitch_;
    QLabel* helper_;
    QPushButton* launchHelper_;
    QLabel* autostart_;
    QPushButton* close_;
};

} // namespace quorvel
