#include "Quorvel/Inspector/ContextDetailHeaderWidget.hpp"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Inspector/InspectorIconButton.hpp"
#include "Quorvel/Inspector/InspectorProjectBadgeWidget.hpp"
#include "SharedUI/ContextEditing/ContextPinTexts.hpp"
#include "SharedUI/ContextEditing/ContextReturnButtonWidget.hpp"
#include "SharedUI/ContextEditing/CurrentClick.hpp"
#include "SharedUI/Menus/MenuBuilder.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {

ContextDetailHeaderWidget::ContextDetailHeaderWidget(
    std::shared_ptr<ContextDetailView> view, const ShortcutStore* shortcuts, QWidget* parent)
    : QWidget(parent)
    , view_(std::move(view))
    , shortcuts_(shortcuts)
    , shownRow_(view_->headerRow())
{
    setMinimumHeight(minHeight);
    layout_ = new QHBoxLayout(this);
    layout_->setSpacing(2);
    rebuild();
}

void ContextDetailHeaderWidget::refresh()
{
    if (auto row = view_->headerRow(); row != shownRow_) {
        shownRow_ = std::move(row);
        rebuild();
    }
}

void ContextDetailHeaderWidget::showCopied()
{
    copy_->setSymbol(view_->didCopy() ? "checkmark" : "doc.on.doc");
}

void ContextDetailHeaderWidget::setEdgeShown(bool shown)
{
    if (shown == isEdgeShown_)
        return;
    isEdgeShown_ = shown;
    update();
}

void ContextDetailHeaderWidget::paintEvent(QPaintEvent*)
{
    if (isEdgeShown_)
        QPainter(this).fillRect(QRect(0, height() - 1, width(), 1), QtTheme::color(ColorToken::separator));
}

void ContextDetailHeaderWidget::rebuild()
{
    while (auto* item = layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    returnButton_ = nullptr;
    badge_ = nullptr;
    const auto language = view_->language();
    pin_ = nullptr;
    more_ = nullptr;
    const auto& row = shownRow_;
    layout_->setContentsMargins(static_cast<int>(row.leadingPadding()), 8, 8, 2);
    const std::weak_ptr<ContextDetailView> weak = view_;
    const auto act = [weak](void (*action)(ContextDetailView&)) {
        return [weak, action] {
            if (const auto view = weak.lock())
                action(*view);
        };
    };
    if (row.returnTarget) {
        returnButton_ = new ContextReturnButtonWidget(
            row.returnTarget->bundleID,
            [weak] {
                // The second click of a double click asks to return again.
                if (const auto view = weak.lock())
                    view->pressReturn(isDoubleClickEvent());
            },
            [view = view_] { return view->language(); }, this);
        returnButton_->setShortcut(shortcuts_, ShortcutAction::returnToContext);
        layout_->addWidget(returnButton_, 0, Qt::AlignVCenter);
    }
    if (row.project) {
        badge_ = new InspectorProjectBadgeWidget(*row.project, this);
        if (row.badgeLeadingPadding() > 0)
            layout_->addSpacing(static_cast<int>(row.badgeLeadingPadding()));
        layout_->addWidget(badge_, 0, Qt::AlignVCenter);
    }
    layout_->addStretch(1);
    if (row.pin) {
        // A pinned context shows the filled pin, and the slashed one only while the pointer is over it.
        pin_ = new InspectorIconButton(*row.pin ? "pin.fill" : "pin", contextPinActionTitle(*row.pin, language),
            act([](ContextDetailView& view) { view.pressPin(); }), this);
        if (*row.pin)
            pin_->setHoverSymbol("pin.slash");
        pin_->setToolTip(withShortcut(contextPinHelpText(*row.pin, language), ShortcutAction::pin));
        layout_->addWidget(pin_, 0, Qt::AlignVCenter);
    }
    copy_ = new InspectorIconButton("doc.on.doc", localizedString("contextDetailCopyAll", language),
        act([](ContextDetailView& view) { view.copyAll(true); }), this);
    showCopied();
    layout_->addWidget(copy_, 0, Qt::AlignVCenter);
    if (row.hasMoreActions) {
        more_ = new InspectorIconButton(
            "ellipsis", localizedString("moreActions", language), [this] { openMoreActions(); }, this);
        layout_->addWidget(more_, 0, Qt::AlignVCenter);
    }
    close_ = new InspectorIconButton("xmark", localizedString("commonClose", language),
        act([](ContextDetailView& view) { view.pressClose(); }), this);
    layout_->addWidget(close_, 0, Qt::AlignVCenter);
}

QString ContextDetailHeaderWidget::withShortcut(const std::string& text, ShortcutAction action) const
{
    return QString::fromStdString(shortcuts_ ? shortcuts_->textWithShortcut(text, action) : text);
}

std::unique_ptr<QMenu> ContextDetailHeaderWidget::moreActionsMenu() const
{
    auto menu = std::make_unique<QMenu>();
    MenuBuilder::fill(*menu, view_->moreActionsMenu(), shortcuts_);
    return menu;
}

void ContextDetailHeaderWidget::openMoreActions()
{
    QMenu* menu = moreActionsMenu().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(more_->mapToGlobal(QPoint(0, more_->height())));
}

} // namespace quorvel
