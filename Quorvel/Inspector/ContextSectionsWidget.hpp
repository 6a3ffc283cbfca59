#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QWidget>

#include "Quorvel/Inspector/ContextDetailView.hpp"
#include "SharedUI/Contexts/ProductivityPicker.hpp"

class QVBoxLayout;

namespace quorvel {

class BlocklistModel;
class ContextFlagLineWidget;
class InspectorIconButton;
class ProductivityPickerWidget;
class SessionBlockWidget;
class ShortcutStore;
class StatusPillButton;
class UsageListWidget;

// The sections of the inspector's selected context above its notes, top to bottom as the view
// lists them: the title with the rename button, the status pill, the time summary, the flag line,
// the productivity picker, the project menu, the latest step, the sessions and the apps and
// sites. Built again from the view on rebuild(); the productivity picker's model lasts as long as
// the same context is shown, so a click waiting for the store survives a rebuild.
class ContextSectionsWidget : public QWidget {
public:
    ContextSectionsWidget(std::shared_ptr<ContextDetailView> view, const ShortcutStore* shortcuts,
        BlocklistModel* blocklist, QWidget* parent = nullptr);

    void rebuild();
    // The flag buttons follow the view's hover and flag editor.
    void refreshFlagButtons();
    // The control a flag editor hangs from, when shown now.
    QWidget* anchor(const FlagPopover& popover) const;

    QWidget* titleName() const { return titleName_; }
    // The name with its description; none without a title section.
    QWidget* titleBlock() const { return titleBlock_; }
    // Sees the events of the title block, and of every one built anew: where it is, how large.
    void setTitleWatcher(QObject* watcher);
    InspectorIconButton* renameButton() const { return rename_; }
    StatusPillButton* statusButton() const { return status_; }
    ContextFlagLineWidget* flagLine() const { return flagLine_; }
    ProductivityPickerWidget* picker() const { return picker_; }
    SessionBlockWidget* session(std::int64_t sessionID) const;
    // The context's apps and sites; none without any.
    UsageListWidget* contextUsage() const { return contextUsage_; }
    const std::vector<ContextDetailView::Section>& sections() const { return sections_; }

private:
    void addTitle(const ContextRecord& context);
    void addStatus(const ContextRecord& context);
    void addProductivity(const ContextRecord& context);
    void addProject(const ContextRecord& context);
    // A wrapped text fills the column (no alignment); a control keeps its own width (left).
    void addCaptioned(std::string_view captionKey, QWidget* content, Qt::Alignment alignment = {});

    std::shared_ptr<ContextDetailView> view_;
    const ShortcutStore* shortcuts_;
    BlocklistModel* blocklist_;
    QVBoxLayout* column_;
    std::vector<ContextDetailView::Section> sections_;
    std::shared_ptr<ProductivityPicker> pickerModel_;
    std::optional<std::int64_t> pickerContext_;
    QWidget* titleName_ = nullptr;
    QWidget* titleBlock_ = nullptr;
    QObject* titleWatcher_ = nullptr;
    InspectorIconButton* rename_ = nullptr;
    StatusPillButton* status_ = nullptr;
    ContextFlagLineWidget* flagLine_ = nullptr;
    ProductivityPickerWidget* picker_ = nullptr;
    std::map<std::int64_t, SessionBlockWidget*> sessions_;
    UsageListWidget* contextUsage_ = nullptr;
};

} // namespace quorvel
