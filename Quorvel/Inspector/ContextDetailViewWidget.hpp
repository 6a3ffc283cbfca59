#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "ContextCore/Text/AppLanguage.hpp"
#include "Quorvel/Inspector/ContextDetailView.hpp"
#include "Quorvel/ContextEditing/ContextFlagPopoverWidget.hpp"
#include "SharedUI/ChangeCallbacks.hpp"

class QScrollArea;
class QShortcut;
class QVBoxLayout;

namespace quorvel {

class ActivityDetailWidget;
class BlocklistModel;
class ContextDetailHeaderWidget;
class ContextSectionsWidget;
class ContextNoteComposerWidget;
class ContextNoteListWidget;
class ShortcutStore;

// The inspector's card: a rounded surface with a hairline border holding the header row, the
// scrolling detail area with what the view shows for its selection (a context's sections end
// with its notes and the "noteEnd" anchor), and the note composer while a context of the day is
// selected. Escape presses the close button only while the view lets it. Refuses text dropped on
// it. Follows the view's changes and the app language; the view outlives it.
class ContextDetailViewWidget : public QWidget {
public:
    ContextDetailViewWidget(
        std::shared_ptr<ContextDetailView> view, const ShortcutStore* shortcuts, QWidget* parent = nullptr);
    ~ContextDetailViewWidget() override;

    // Copy all's writer: the text as text/plain on the clipboard (not the selection).
    static void copyToClipboard(const std::string& text);

    ContextDetailView& view() { return *view_; }
    ContextDetailHeaderWidget* header() const { return header_; }
    QScrollArea* detailArea() const { return scroll_; }
    // None while the detail area shows no context.
    ContextNoteListWidget* noteList() const { return noteList_; }
    // None while the detail area shows no context.
    ContextSectionsWidget* sections() const { return sections_; }
    // None while the detail area shows no activity.
    ActivityDetailWidget* activity() const { return activity_; }
    // The flag editor open now, hanging from its control; none while closed.
    ContextFlagPopoverWidget* flagEditor() const { return flagEditor_; }
    // The blocked apps and sites that the usage rows' menus change; none gives them no menu.
    void setBlocklist(BlocklistModel* blocklist);
    QWidget* noteEnd() const { return noteEnd_; }
    ContextNoteComposerWidget* composer() const { return composer_; }
    QShortcut* escapeShortcut() const { return escape_; }
    // The width the detail area's content gets now.
    int contentWidth() const;
    // What floating windows keep clear of, in this card's coordinates: the header row, then the
    // header block with the context's name and description as far as they show.
    std::vector<QRect> headerBlockAreas() const;
    // Told whenever those areas may have changed: the row or the title moved or resized, the
    // detail area scrolled.
    void setHeaderBlockListener(std::function<void()> listener) { headerBlockListener_ = std::move(listener); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void follow(ContextDetailView::Change change);
    // False when the view shows the same kind of content as before.
    bool showContent();
    // The selected activity's view, made anew.
    void showActivity();
    void fitContentWidth();
    void followEscape();
    // The header, the sections and the activity again: their texts in the language and with the
    // shortcuts of now.
    void rebuildTexts();
    void showSentNote();
    void followFlagEditor();

    std::shared_ptr<ContextDetailView> view_;
    const ShortcutStore* shortcuts_;
    BlocklistModel* blocklist_ = nullptr;
    ContextDetailHeaderWidget* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    ContextSectionsWidget* sections_ = nullptr;
    ActivityDetailWidget* activity_ = nullptr;
    ContextNoteListWidget* noteList_ = nullptr;
    QPointer<ContextFlagPopoverWidget> flagEditor_;
    std::optional<FlagPopover> shownFlagEditor_;
    QWidget* noteEnd_ = nullptr;
    QWidget* composerArea_ = nullptr;
    ContextNoteComposerWidget* composer_ = nullptr;
    QShortcut* escape_ = nullptr;
    ContextDetailView::Content shownContent_ = ContextDetailView::Content::nothing;
    std::function<void()> headerBlockListener_;
    ModelListeners<ContextDetailView::Change>::Id listener_ = 0;
    ModelListeners<ContextNotePanel::Change>::Id panelListener_ = 0;
    std::optional<ChangeCallbacks::Id> shortcutListener_; // the help texts name the user's shortcuts
};

} // namespace quorvel
