#pragma once

#include <QPointer>
#include <QWidget>

#include "SharedUI/ChangeCallbacks.hpp"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quorvel {

class PermissionGuide;

// The guide's panel: a small borderless card above the other windows that shows while the guide is
// open, beside the window it was opened from, and draws its content; the switch and the buttons go
// to the guide. It follows that window as it moves, until the window closes; its Close button
// closes it. Untrusted texts (the session check's reason) show as plain text.
class PermissionGuidePanel : public QWidget {
public:
    explicit PermissionGuidePanel(PermissionGuide& guide, QWidget* parent = nullptr);
    ~PermissionGuidePanel() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    QWidget* findOwner() const;
    void followOwner(QWidget* owner);
    void placeBesideOwner();
    void showContent();

    PermissionGuide& guide_;
    const bool isTranslucent_; // rounded corners over what lies behind
    QPointer<QWidget> owner_; // the window it stands beside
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
