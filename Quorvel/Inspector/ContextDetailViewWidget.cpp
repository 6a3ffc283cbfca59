#include "Quorvel/Inspector/ContextDetailViewWidget.hpp"

#include <algorithm>

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "Quorvel/ContextEditing/ContextFlagPopoverWidget.hpp"
#include "Quorvel/Inspector/ActivityDetailWidget.hpp"
#include "Quorvel/Inspector/ContextDetailHeaderWidget.hpp"
#include "Quorvel/Inspector/ContextSectionsWidget.hpp"
#include "Quorvel/Inspector/InspectorIconButton.hpp"
#include "Quorvel/Notes/ContextNoteCardWidget.hpp"
#include "Quorvel/Notes/ContextNoteComposerWidget.hpp"
#include "Quorvel/Notes/ContextNoteListWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

// The detail area's scrolling content. The scroll area never makes it smaller than its smallest
// size, and the smallest height of wrapped texts is taken at a far narrower width than theirs:
// here it is the height the sections and notes need at the content's own width, so nothing is
// squeezed and the scroll range covers all of it.
class DetailContent : public QWidget {
public:
    QSize minimumSizeHint() const override
    {
        const QSize hint = sizeHint();
        return { hint.width(), hasHeightForWidth() ? heightForWidth(width()) : hint.height() };
    }
};

} // namespace

ContextDetailViewWidget::ContextDetailViewWidget(
    std::shared_ptr<ContextDetailView> view, const ShortcutStore* shortcuts, QWidget* parent)
    : QWidget(parent)
    , view_(std::move(view))
    , shortcuts_(shortcuts)
{
    setAcceptDrops(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    header_ = new ContextDetailHeaderWidget(view_, shortcuts, this);
    stack->addWidget(header_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new DetailContent;
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(
        static_cast<int>(ContextDetailView::contentLeadingPadding), 0, 0, static_cast<int>(ContextDetailView::contentBottomPadding));
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false); // the card's surface shows through
    stack->addWidget(scroll_, 1);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, header_,
        [this](int offset) { header_->setEdgeShown(offset > 0); });
    // The header block follows the row, the scrolled content and the title in it.
    header_->installEventFilter(this);
    content_->installEventFilter(this);

    composerArea_ = new QWidget(this);
    auto* composerMargins = new QVBoxLayout(composerArea_);
    composerMargins->setContentsMargins(16, 8, 16, 12);
    composer_ = new ContextNoteComposerWidget(view_->notePanel(), composerArea_);
    composerMargins->addWidget(composer_);
    stack->addWidget(composerArea_);

    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    connect(escape_, &QShortcut::activated, this, [weak = std::weak_ptr(view_)] {
        if (const auto view = weak.lock())
            view->pressClose();
    });

    listener_ = view_->listeners().add([this](ContextDetailView::Change change) { follow(change); });
    panelListener_ = view_->notePanel()->listeners().add([this](ContextNotePanel::Change change) {
        if (change == ContextNotePanel::Change::focus || change == ContextNotePanel::Change::editing)
            followEscape();
    });
    showContent();
    followEscape();
    QtLanguage::followChanges(*this, [this] { rebuildTexts(); });
    // The help texts and menus name the user's shortcuts, which the settings may change meanwhile.
    if (shortcuts_)
        shortcutListener_ = shortcuts_->onChange().add([this] { rebuildTexts(); });
}

ContextDetailViewWidget::~ContextDetailViewWidget()
{
    view_->listeners().remove(listener_);
    view_->notePanel()->listeners().remove(panelListener_);
    if (shortcutListener_)
        shortcuts_->onChange().remove(*shortcutListener_);
}

void ContextDetailViewWidget::rebuildTexts()
{
    header_->rebuild();
    if (sections_)
        sections_->rebuild();
    if (activity_)
        showActivity();
}

void ContextDetailViewWidget::copyToClipboard(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

int ContextDetailViewWidget::contentWidth() const
{
    const int scrollBar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    return static_cast<int>(ContextDetailView::contentWidth(width(), scrollBar));
}

void ContextDetailViewWidget::follow(ContextDetailView::Change change)
{
    switch (change) {
    case ContextDetailView::Change::inputs:
        header_->refresh();
        if (!showContent()) {
            if (sections_)
                sections_->rebuild();
            if (activity_)
                showActivity();
        }
        followFlagEditor();
        break;
    case ContextDetailView::Change::didCopy:
        header_->showCopied();
        break;
    case ContextDetailView::Change::flagPopover:
        followEscape();
        if (sections_)
            sections_->refreshFlagButtons();
        // Once the control it hangs from is laid out.
        QTimer::singleShot(0, this, [this] { followFlagEditor(); });
        break;
    case ContextDetailView::Change::noteScroll:
        // After the list has taken the new note.
        QTimer::singleShot(0, this, [this] { showSentNote(); });
        break;
    case ContextDetailView::Change::expandedSessions:
    case ContextDetailView::Change::expandedUsageLists:
        if (sections_)
            sections_->rebuild();
        fitContentWidth();
        break;
    case ContextDetailView::Change::hoveredSession:
        if (sections_)
            sections_->refreshFlagButtons();
        break;
    }
}

void ContextDetailViewWidget::setBlocklist(BlocklistModel* blocklist)
{
    blocklist_ = blocklist;
    shownContent_ = ContextDetailView::Content::nothing;
    showContent();
}

bool ContextDetailViewWidget::showContent()
{
    composerArea_->setVisible(view_->showsComposer());
    const auto content = view_->content();
    if (content == shownContent_)
        return false;
    shownContent_ = content;
    while (auto* item = contentLayout_->takeAt(0)) {
        if (auto* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    sections_ = nullptr;
    activity_ = nullptr;
    noteList_ = nullptr;
    noteEnd_ = nullptr;
    contentLayout_->setSpacing(static_cast<int>(
        content == ContextDetailView::Content::activity ? ContextDetailView::activitySpacing : ContextDetailView::sectionSpacing));
    if (content == ContextDetailView::Content::context) {
        sections_ = new ContextSectionsWidget(view_, shortcuts_, blocklist_, content_);
        sections_->setTitleWatcher(this);
        contentLayout_->addWidget(sections_);
        noteList_ = new ContextNoteListWidget(view_->notePanel(), content_);
        contentLayout_->addWidget(noteList_);
        noteEnd_ = new QWidget(content_);
        noteEnd_->setObjectName("noteEnd");
        noteEnd_->setFixedHeight(0);
        contentLayout_->addWidget(noteEnd_);
    } else if (content == ContextDetailView::Content::activity) {
        showActivity();
    }
    // What is left of the height stays below the content. (An alignment to the top would lay the
    // content out at its size hint, which counts wrapped texts at a width of their own choosing,
    // not at the height their width needs.)
    contentLayout_->addStretch(1);
    fitContentWidth();
    return true;
}

void ContextDetailViewWidget::showActivity()
{
    const auto activity = view_->selectedActivity();
    if (!activity)
        return;
    auto* shown = new ActivityDetailWidget(view_->activityDetail(*activity), view_, blocklist_, content_);
    if (activity_) {
        delete contentLayout_->replaceWidget(activity_, shown);
        activity_->hide();
        activity_->deleteLater(); // it may be running the click that changed the day
    } else {
        contentLayout_->insertWidget(0, shown);
    }
    activity_ = shown;
    fitContentWidth();
}

void ContextDetailViewWidget::followFlagEditor()
{
    const auto& current = view_->flagPopover();
    if (flagEditor_ && shownFlagEditor_ != current) {
        ContextFlagPopoverWidget* editor = flagEditor_;
        flagEditor_ = nullptr;
        shownFlagEditor_.reset();
        editor->close();
    }
    if (!current || flagEditor_)
        return;
    QWidget* anchor = current->anchor == FlagPopover::Anchor::moreButton ? header_->moreButton()
        : sections_                                                      ? sections_->anchor(*current)
                                                                         : nullptr;
    if (!anchor)
        return;
    auto* editor = new ContextFlagPopoverWidget(view_->flagEditor(*current),
        [weak = std::weak_ptr(view_), popover = *current] {
            if (const auto view = weak.lock())
                view->flagEditorDismissed(popover);
        },
        this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    flagEditor_ = editor;
    shownFlagEditor_ = current;
    editor->popUp(*anchor);
}

void ContextDetailViewWidget::fitContentWidth()
{
    const int width = contentWidth();
    // Exactly the padding and the column wide, so the heights of wrapped texts are taken at the
    // width they are drawn at.
    content_->setFixedWidth(static_cast<int>(ContextDetailView::contentLeadingPadding) + width);
    for (int index = 0; index < contentLayout_->count(); ++index) {
        if (auto* widget = contentLayout_->itemAt(index)->widget())
            widget->setFixedWidth(width);
    }
}

void ContextDetailViewWidget::followEscape()
{
    escape_->setEnabled(view_->closeTakesEscape());
}

void ContextDetailViewWidget::showSentNote()
{
    if (!noteList_ || !noteEnd_)
        return;
    const auto& cards = noteList_->cards();
    const auto card = std::ranges::find_if(
        cards, [&](const ContextNoteCardWidget* shown) { return shown->note().id == view_->sentNote(); });
    if (card == cards.end())
        return;
    // Laid out as it will be drawn: the new card in the list, and the content as tall as it is now,
    // which the area hears of only later (until then its range ends above the new note).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &relayout);
    // The note whole in view, down to the end of the notes, or its top when it is taller than the
    // view; where it shows whole already, nothing moves.
    const int top = (*card)->mapTo(content_, QPoint(0, 0)).y();
    const int bottom = noteEnd_->y();
    QScrollBar& bar = *scroll_->verticalScrollBar();
    const int height = scroll_->viewport()->height();
    int offset = bar.value();
    if (bottom > offset + height)
        offset = bottom - height;
    if (top < offset)
        offset = top;
    bar.setValue(offset);
}

std::vector<QRect> ContextDetailViewWidget::headerBlockAreas() const
{
    const auto rect = [this](const QWidget& widget) {
        const QPoint origin = widget.mapTo(this, QPoint(0, 0));
        return Rect { double(origin.x()), double(origin.y()), double(widget.width()), double(widget.height()) };
    };
    std::optional<Rect> title;
    if (sections_ && sections_->titleBlock() && sections_->titleBlock()->isVisible())
        title = rect(*sections_->titleBlock());
    std::vector<QRect> areas;
    for (const Rect& area : ContextDetailView::headerBlockAreas(rect(*header_), title, rect(*scroll_->viewport())))
        areas.emplace_back(int(area.x), int(area.y), int(area.width), int(area.height));
    return areas;
}

bool ContextDetailViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (headerBlockListener_ && (watched == header_ || watched == content_ || (sections_ && watched == sections_->titleBlock())))
            headerBlockListener_();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ContextDetailViewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = ContextDetailView::cardCornerRadius;
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(card, QtTheme::color(ColorToken::surface));
    // The border lies inside the card's edge.
    QPainterPath border;
    border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.setPen(QPen(QtTheme::color(ColorToken::separator), 1));
    painter.drawPath(border);
}

void ContextDetailViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitContentWidth();
}

void ContextDetailViewWidget::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void ContextDetailViewWidget::dropEvent(QDropEvent* event)
{
    event->ignore();
}

} // namespace quorvel
