#include "Quorvel/Inspector/ContextSectionsWidget.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/ContextEditing/ContextFlagLineWidget.hpp"
#include "Quorvel/Inspector/InspectorIconButton.hpp"
#include "Quorvel/Inspector/InspectorLabels.hpp"
#include "Quorvel/Inspector/SessionBlockWidget.hpp"
#include "Quorvel/Inspector/UsageListWidget.hpp"
#include "SharedUI/Contexts/ContextMarks.hpp"
#include "SharedUI/Menus/MenuBuilder.hpp"
#include "SharedUI/Contexts/ProductivityPickerWidget.hpp"
#include "SharedUI/Contexts/ProjectMenuButton.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Shortcuts/ShortcutStore.hpp"
#include "SharedUI/Widgets/StatusPillButton.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

namespace {

constexpr int markSize = 11;

template <class F> auto acting(const std::shared_ptr<ContextDetailView>& view, F action)
{
    return [weak = std::weak_ptr(view), action = std::move(action)] {
        if (const auto view = weak.lock())
            action(*view);
    };
}

} // namespace

ContextSectionsWidget::ContextSectionsWidget(
    std::shared_ptr<ContextDetailView> view, const ShortcutStore* shortcuts, BlocklistModel* blocklist, QWidget* parent)
    : QWidget(parent)
    , view_(std::move(view))
    , shortcuts_(shortcuts)
    , blocklist_(blocklist)
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(static_cast<int>(ContextDetailView::sectionSpacing));
    rebuild();
}

void ContextSectionsWidget::setTitleWatcher(QObject* watcher)
{
    titleWatcher_ = watcher;
    if (titleBlock_)
        titleBlock_->installEventFilter(watcher);
}

SessionBlockWidget* ContextSectionsWidget::session(std::int64_t sessionID) const
{
    const auto found = sessions_.find(sessionID);
    return found == sessions_.end() ? nullptr : found->second;
}

void ContextSectionsWidget::rebuild()
{
    while (auto* item = column_->takeAt(0)) {
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    titleName_ = nullptr;
    titleBlock_ = nullptr;
    rename_ = nullptr;
    status_ = nullptr;
    flagLine_ = nullptr;
    picker_ = nullptr;
    sessions_.clear();
    contextUsage_ = nullptr;
    sections_.clear();
    const auto context = view_->selectedContext();
    if (!context)
        return;
    sections_ = view_->contextSections(*context);
    const auto language = view_->language();
    for (const auto section : sections_) {
        switch (section) {
        case ContextDetailView::Section::title:
            addTitle(*context);
            break;
        case ContextDetailView::Section::status:
            addStatus(*context);
            break;
        case ContextDetailView::Section::timeSummary:
            column_->addWidget(inspectorLabel(view_->timeSummary(*context), TextStyle::subheadline, ColorToken::inspectorInk, true, this));
            break;
        case ContextDetailView::Section::flagLine: {
            ContextFlagLine line { view_->snapshot().contextFlags.at(context->id), ShortcutAction::flag,
                acting(view_, [id = context->id](ContextDetailView& view) { view.editContextFlag(id); }),
                acting(view_, [id = context->id](ContextDetailView& view) { view.removeContextFlag(id); }) };
            flagLine_ = new ContextFlagLineWidget(std::move(line), language, shortcuts_, this);
            column_->addWidget(flagLine_);
            break;
        }
        case ContextDetailView::Section::productivity:
            addProductivity(*context);
            break;
        case ContextDetailView::Section::project:
            addProject(*context);
            break;
        case ContextDetailView::Section::latest:
            addCaptioned("contextDetailLatest", inspectorLabel(context->latest, TextStyle::body, ColorToken::label, true, this));
            break;
        case ContextDetailView::Section::sessions: {
            auto* list = new QWidget(this);
            auto* rows = new QVBoxLayout(list);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(8);
            rows->addWidget(inspectorLabel(localizedString("contextDetailSessions", language), TextStyle::subheadline,
                ColorToken::inspectorInk, false, list));
            for (const auto& session : view_->sessions(*context)) {
                auto* block = new SessionBlockWidget(view_->sessionRow(session), view_, blocklist_, shortcuts_, list);
                sessions_[session.id] = block;
                rows->addWidget(block);
            }
            column_->addWidget(list);
            break;
        }
        case ContextDetailView::Section::appsSites: {
            const auto id = ContextDetailView::UsageListID::context(context->id);
            contextUsage_ = new UsageListWidget(
                view_->usageList(id, view_->inputs().layout.contextUsage.at(context->id)), view_, blocklist_, this);
            column_->addWidget(contextUsage_);
            break;
        }
        case ContextDetailView::Section::notes:
        case ContextDetailView::Section::noteEnd:
            break; // the card places the notes and their anchor under these sections
        }
    }
    // Shown at once rather than on the next turn of the event loop: a layout pass without them
    // would make the detail area shorter for a moment, and take its scroll offset down with it.
    for (int index = 0; index < column_->count(); ++index) {
        if (auto* widget = column_->itemAt(index)->widget())
            widget->show();
    }
}

void ContextSectionsWidget::addTitle(const ContextRecord& context)
{
    auto* block = titleBlock_ = new QWidget(this);
    if (titleWatcher_)
        block->installEventFilter(titleWatcher_);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    const auto language = view_->language();
    if (ContextDetailView::showsDetectedMark(context)) {
        auto* mark = new QLabel(block);
        SymbolIcons::show(*mark, ContextMarks::symbol(ContextMarkKind::detected), markSize, ColorToken::inspectorInk);
        mark->setToolTip(QString::fromStdString(ContextMarks::help(ContextMarkKind::detected, language)));
        mark->setAccessibleName(QString::fromStdString(ContextMarks::accessibilityLabel(ContextMarkKind::detected, language)));
        line->addWidget(mark, 0, Qt::AlignVCenter);
    }
    titleName_ = inspectorLabel(context.name, TextStyle::headlineSemibold, ColorToken::label, true, block);
    line->addWidget(titleName_, 1);
    const std::string renameTitle = localizedString("contextRename", language);
    rename_ = new InspectorIconButton("pencil", renameTitle,
        acting(view_, [context](ContextDetailView& view) { view.pressRename(context); }), block);
    rename_->setToolTip(QString::fromStdString(
        shortcuts_ ? shortcuts_->textWithShortcut(renameTitle, ShortcutAction::rename) : renameTitle));
    line->addWidget(rename_, 0, Qt::AlignTop);
    column->addLayout(line);
    if (!context.about.empty())
        column->addWidget(inspectorLabel(context.about, TextStyle::body, ColorToken::inspectorInk, true, block));
    column_->addWidget(block);
}

void ContextSectionsWidget::addStatus(const ContextRecord& context)
{
    const auto button = view_->statusButton(context);
    status_ = new StatusPillButton({ button.title, button.symbol }, StatusPillStyle { button.isProminent },
        acting(view_, [context](ContextDetailView& view) { view.pressStatus(context); }), this);
    column_->addWidget(status_, 0, Qt::AlignLeft);
}

void ContextSectionsWidget::addProductivity(const ContextRecord& context)
{
    // One picker per context: a click waiting for the store is never carried to another.
    if (!pickerModel_ || pickerContext_ != context.id) {
        pickerModel_ = ProductivityPicker::make({ view_->executor(), view_->clock(), &ProductivityPickerWidget::titleWidth });
        pickerContext_ = context.id;
    }
    pickerModel_->setOnSelect([weak = std::weak_ptr(view_), id = context.id](ContextProductivity productivity) {
        if (const auto view = weak.lock())
            view->setProductivity(id, productivity);
    });
    pickerModel_->update(context.productivity, view_->language());
    picker_ = new ProductivityPickerWidget(pickerModel_, this);
    addCaptioned("contextProductivityLabel", picker_, Qt::AlignLeft);
}

void ContextSectionsWidget::addProject(const ContextRecord& context)
{
    const auto project = view_->contextProject(context);
    auto* menuButton = new ProjectMenuButton(this);
    menuButton->setChoice(project ? project->name : localizedString("projectChoiceNoneShort", view_->language()));
    auto* menu = new QMenu(menuButton);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, weak = std::weak_ptr(view_), context] {
        menu->clear();
        if (const auto view = weak.lock())
            MenuBuilder::fill(*menu, view->projectMenu(context), nullptr);
    });
    menuButton->setMenu(menu);
    addCaptioned("contextProjectLabel", menuButton, Qt::AlignLeft);
}

void ContextSectionsWidget::addCaptioned(std::string_view captionKey, QWidget* content, Qt::Alignment alignment)
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(inspectorLabel(localizedString(captionKey, view_->language()), TextStyle::subheadline,
        ColorToken::inspectorInk, false, block));
    content->setParent(block);
    column->addWidget(content, 0, alignment);
    column_->addWidget(block);
}

void ContextSectionsWidget::refreshFlagButtons()
{
    for (const auto& [id, block] : sessions_)
        block->refreshFlagButton();
}

QWidget* ContextSectionsWidget::anchor(const FlagPopover& popover) const
{
    if (std::holds_alternative<FlagPopover::ContextSubject>(popover.subject))
        return popover.anchor == FlagPopover::Anchor::contextLine ? flagLine_ : nullptr;
    const auto* block = session(std::get<FlagPopover::SessionSubject>(popover.subject).id);
    if (!block)
        return nullptr;
    if (popover.anchor == FlagPopover::Anchor::sessionLine)
        return block->flagLine();
    return &block->flagButton();
}

} // namespace quorvel
