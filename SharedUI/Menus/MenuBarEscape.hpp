#pragma once

#include <QObject>

class QMenuBar;

namespace quorvel {

// One Escape in a menu of a menu bar closes the menu and gives the keyboard back to where it was
// before the menu opened, whether Alt and a title's letter, F10 or a click opened it. Qt's menu
// would leave the bar holding the keyboard instead, its title barely marked, so that Down opened
// the menu again, Tab walked the titles unseen and only a second Escape gave the keyboard back.
class MenuBarEscape final : public QObject {
public:
    // Watches the menus of the bar's titles as they are now, for as long as the bar lives.
    static void install(QMenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MenuBarEscape(QMenuBar& bar);

    void leaveKeyboardMode();

    QMenuBar& bar_;
};

} // namespace quorvel
