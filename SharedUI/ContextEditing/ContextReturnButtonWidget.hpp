#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QAbstractButton>

#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/ContextEditing/CurrentClick.hpp"
#include "SharedUI/Widgets/ScrolledOutState.hpp"

namespace quorvel {

class ShortcutStore;

// Draws a ContextReturnButton for an app and runs `action` on every click (released over the
// button), inside a CurrentClick scope, so the action can ask isDoubleClickEvent(). The first
// click on an inactive window reaches it too. Keeps its own hover state. Its help follows the app
// language and names the user's key for the return where the owner gives the shortcut. Assistive
// technology finds it as a push button named by its help, whose press runs `action` as a click,
// off screen while a scroll area round it has scrolled it wholly out of view.
class ContextReturnButtonWidget : public QAbstractButton {
public:
    ContextReturnButtonWidget(std::string bundleID, std::function<void()> action,
        std::function<AppLanguage::Resolved()> language, QWidget* parent = nullptr);

    // The shortcut whose key the help names, from the user's shortcuts; none: the plain help.
    void setShortcut(const ShortcutStore* shortcuts, std::optional<ShortcutAction> shortcut);

    const std::string& bundleID() const { return bundleID_; }
    const ScrolledOutState& scrolledOut() const { return scrolledOut_; }
    // Tells assistive technology when it has been scrolled out of view or back in; its owner
    // calls this after it scrolls.
    void followClipping() { scrolledOut_.follow(); }
    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);
    void showHelp();

    const std::string bundleID_;
    const std::function<void()> action_;
    const std::function<AppLanguage::Resolved()> language_;
    const ShortcutStore* shortcuts_ = nullptr;
    std::optional<ShortcutAction> shortcut_;
    bool hovered_ = false;
    int pressCount_ = 0; // clicks of the press under way; 0 while none
    ScrolledOutState scrolledOut_ { *this };
};

} // namespace quorvel
