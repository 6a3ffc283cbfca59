#pragma once

#include <memory>

#include <QWidget>

#include "ContextCore/Shortcuts/ShortcutAction.hpp"
#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Inspector/ContextDetailView.hpp"

class QHBoxLayout;
class QMenu;

namespace quorvel {

class ContextReturnButtonWidget;
class InspectorIconButton;
class InspectorProjectBadgeWidget;
class ShortcutStore;

// The inspector's header row: the return button, the project badge, then (after a spacer) the
// pin button, copy all, the more-actions menu and the close button, as the view's HeaderRow
// says. Made anew whenever the row changes; the copy icon follows the check mark. While the
// detail area under it is scrolled from its top, a hairline along its bottom edge marks where
// the scrolled content is cut, so that nothing seems to pass under the row. Its texts are in the
// view's language.
class ContextDetailHeaderWidget : public QWidget {
public:
    static constexpr int minHeight = 24;

    ContextDetailHeaderWidget(
        std::shared_ptr<ContextDetailView> view, const ShortcutStore* shortcuts, QWidget* parent = nullptr);

    // Builds the row again when the view's header row changed.
    void refresh();
    // Builds the row again, in the view's language.
    void rebuild();
    void showCopied();
    void setEdgeShown(bool shown);
    bool isEdgeShown() const { return isEdgeShown_; }

    ContextReturnButtonWidget* returnButton() const { return returnButton_; }
    InspectorProjectBadgeWidget* projectBadge() const { return badge_; }
    InspectorIconButton* pinButton() const { return pin_; }
    InspectorIconButton* copyButton() const { return copy_; }
    InspectorIconButton* moreButton() const { return more_; }
    InspectorIconButton* closeButton() const { return close_; }
    // The more-actions menu as it opens now.
    std::unique_ptr<QMenu> moreActionsMenu() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openMoreActions();
    // A help text with the user's shortcut for the action, where one is set.
    QString withShortcut(const std::string& text, ShortcutAction action) const;

    std::shared_ptr<ContextDetailView> view_;
    const ShortcutStore* shortcuts_;
    ContextDetailView::HeaderRow shownRow_;
    QHBoxLayout* layout_ = nullptr;
    ContextReturnButtonWidget* returnButton_ = nullptr;
    InspectorProjectBadgeWidget* badge_ = nullptr;
    InspectorIconButton* pin_ = nullptr;
    InspectorIconButton* copy_ = nullptr;
    InspectorIconButton* more_ = nullptr;
    InspectorIconButton* close_ = nullptr;
    bool isEdgeShown_ = false;
};

} // namespace quorvel
