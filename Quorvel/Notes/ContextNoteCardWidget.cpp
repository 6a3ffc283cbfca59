#include "Quorvel/Notes/ContextNoteCardWidget.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Notes/ContextNoteEditorWidget.hpp"
#include "Quorvel/Notes/ContextNoteText.hpp"
#include "SharedUI/Menus/MenuBuilder.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

namespace {

constexpr double cardCornerRadius = 10;
constexpr double fillOpacity = 0.5;

// A caption of the top line: plain text in the inspector's ink.
QLabel* caption(const QString& value, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QtFonts::font(style)); // the desktop's sans fonts set digits at one width already
    QtTheme::setColor(*label, QPalette::WindowText, ColorToken::inspectorInk);
    return label;
}

} // namespace

ContextNoteCardWidget::ContextNoteCardWidget(
    std::shared_ptr<ContextNotePanel> panel, ContextNoteRecord note, QWidget* parent)
    : QWidget(parent)
    , panel_(std::move(panel))
    , note_(std::move(note))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(4);
    if (note_.agent) {
        auto* mark = new QLabel(this);
        SymbolIcons::show(*mark, "terminal", 10, ColorToken::inspectorInk);
        top->addWidget(mark, 0, Qt::AlignVCenter);
        agent_ = caption(QString::fromStdString(*note_.agent), TextStyle::subheadlineSemibold, this);
        top->addWidget(agent_, 0, Qt::AlignVCenter);
        top->addWidget(caption(QStringLiteral("·"), TextStyle::subheadline, this), 0, Qt::AlignVCenter);
    }
    stamp_ = caption(QString(), TextStyle::subheadline, this);
    top->addWidget(stamp_, 0, Qt::AlignVCenter);
    top->addStretch(1);
    more_ = new QToolButton(this);
    more_->setFixedSize(18, 14);
    more_->setIcon(SymbolIcons::icon("ellipsis", ColorToken::inspectorInk));
    more_->setIconSize(QSize(11, 11));
    more_->setAutoRaise(true);
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setStyleSheet("QToolButton { border: none; padding: 0; background: transparent; }"
                         "QToolButton::menu-indicator { image: none; width: 0; }");
    connect(more_, &QToolButton::pressed, this, [this] { popUpActions(more_->mapToGlobal(QPoint(0, more_->height()))); });
    QSizePolicy kept = more_->sizePolicy();
    kept.setRetainSizeWhenHidden(true); // the line does not move when it shows
    more_->setSizePolicy(kept);
    top->addWidget(more_, 0, Qt::AlignVCenter);
    layout->addLayout(top);

    text_ = new ContextNoteText(this);
    text_->setText(note_.text);
    layout->addWidget(text_);

    failure_ = new QLabel(this);
    failure_->setTextFormat(Qt::PlainText);
    failure_->setWordWrap(true); // one line where it fits; never cut
    failure_->setFont(QtFonts::font(TextStyle::subheadline));
    QtTheme::setColor(*failure_, QPalette::WindowText, ColorToken::redInk);
    layout->addWidget(failure_);

    listener_ = panel_->listeners().add([this](ContextNotePanel::Change change) { follow(change); });
    showEditing();
    updateMoreActions();
    QtLanguage::follow(*this, [this] {
        const auto language = panel_->language();
        stamp_->setText(QString::fromStdString(panel_->stamp(note_)));
        more_->setAccessibleName(QString::fromStdString(localizedString("moreActions", language)));
        if (editBlock_) {
            editor_->setTexts({}, localizedString("noteEditLabel", language));
            cancel_->setText(QString::fromStdString(localizedString("commonCancel", language)));
            save_->setText(QString::fromStdString(localizedString("commonSave", language)));
        }
        showFailure();
    });
}

ContextNoteCardWidget::~ContextNoteCardWidget()
{
    panel_->listeners().remove(listener_);
}

void ContextNoteCardWidget::follow(ContextNotePanel::Change change)
{
    switch (change) {
    case ContextNotePanel::Change::editing:
        showEditing();
        updateMoreActions();
        break;
    case ContextNotePanel::Change::editText:
        if (editor_)
            editor_->setText(panel_->editText());
        if (save_)
            save_->setEnabled(panel_->canSave());
        break;
    case ContextNotePanel::Change::hover:
        updateMoreActions();
        break;
    case ContextNotePanel::Change::failure:
        showFailure();
        break;
    default:
        break;
    }
}

void ContextNoteCardWidget::showEditing()
{
    const bool editing = panel_->editingNote() == note_.id;
    text_->setVisible(!editing);
    if (!editing) {
        if (editBlock_) {
            // It may be the sender of the click that ended the editing.
            editBlock_->hide();
            editBlock_->deleteLater();
            editBlock_ = nullptr;
            editor_ = nullptr;
            cancel_ = nullptr;
            save_ = nullptr;
        }
        return;
    }
    if (editBlock_)
        return;
    const auto language = panel_->language();
    editBlock_ = new QWidget(this);
    auto* block = new QVBoxLayout(editBlock_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    editor_ = new ContextNoteEditorWidget(panel_,
        { .field = ContextNoteField::edit,
            .prompt = {},
            .minHeight = 0,
            .label = localizedString("noteEditLabel", language),
            .onTextChanged = [this](std::string changed) { panel_->setEditText(std::move(changed)); },
            .onEscape = [this] { panel_->endEditing(); } },
        editBlock_);
    editor_->setText(panel_->editText());
    block->addWidget(editor_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addStretch(1);
    cancel_ = new QPushButton(QString::fromStdString(localizedString("commonCancel", language)), editBlock_);
    save_ = new QPushButton(QString::fromStdString(localizedString("commonSave", language)), editBlock_);
    save_->setEnabled(panel_->canSave());
    for (QPushButton* button : { cancel_, save_ }) {
        button->setFont(QtFonts::font(TextStyle::subheadline));
        buttons->addWidget(button);
    }
    connect(cancel_, &QPushButton::clicked, this, [this] { panel_->endEditing(); });
    connect(save_, &QPushButton::clicked, this, [this] { panel_->save(); });
    // The keys act at once (a button's own shortcut clicks it only after a moment); a disabled
    // Save ignores its key.
    const auto key = [this](QKeySequence keys, QPushButton* button) {
        auto* shortcut = new QShortcut(keys, editBlock_);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    };
    key(QKeySequence(Qt::Key_Escape), cancel_);
    key(QKeySequence(Qt::CTRL | Qt::Key_Return), save_);
    block->addLayout(buttons);
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, editBlock_);
    editBlock_->show();
    if (panel_->editorTakesFocus())
        editor_->setFocus(Qt::OtherFocusReason); // the cursor lands in the text at once
}

void ContextNoteCardWidget::showFailure()
{
    const auto key = panel_->failureKey(note_.id);
    failure_->setText(key ? QString::fromStdString(localizedString(std::string_view(*key), panel_->language())) : QString());
    failure_->setVisible(key.has_value());
}

void ContextNoteCardWidget::updateMoreActions()
{
    more_->setVisible(panel_->moreActionsOpacity(note_.id) > 0);
}

void ContextNoteCardWidget::popUpActions(const QPoint& at)
{
    // Once the press that asks for it has been handled to its end. A press that ends a double
    // click is followed by the double click, which gives the keyboard focus to what lies under the
    // pointer: after a choice made in a menu run inside that press it would take the focus from the
    // editor Edit has just opened, and a menu shown at once would take it for a click that closes
    // it.
    QTimer::singleShot(0, this, [this, at] {
        const auto language = panel_->language();
        const std::int64_t id = note_.id;
        const std::weak_ptr<ContextNotePanel> panel = panel_;
        std::vector<MenuItem> items {
            { .title = localizedString("noteEdit", language), .symbol = "pencil", .action = [panel, id] {
                 if (const auto locked = panel.lock())
                     locked->edit(id);
             } },
            { .title = localizedString("noteDelete", language), .symbol = "trash", .isDestructive = true,
                .action = [panel, id] {
                    if (const auto locked = panel.lock())
                        locked->remove(id);
                } },
        };
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        MenuBuilder::fill(*menu, items, nullptr);
        connect(menu, &QMenu::aboutToHide, more_, [this] { more_->setDown(false); });
        menu->popup(at);
    });
}

void ContextNoteCardWidget::contextMenuEvent(QContextMenuEvent* event)
{
    popUpActions(event->globalPos());
    event->accept();
}

bool ContextNoteCardWidget::focusNextPrevChild(bool next)
{
    // The editor hidden with the keyboard focus (its note saved, the card made anew): the focus
    // goes with it, not on to the next control, which the scrolling detail area would bring into
    // view.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused) && !focused->isVisible()) {
        focused->clearFocus();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void ContextNoteCardWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    panel_->pointerEntered(note_.id);
}

void ContextNoteCardWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    panel_->pointerLeft(note_.id);
}

void ContextNoteCardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cardCornerRadius, cardCornerRadius);
    painter.fillPath(shape, QtTheme::color(ColorToken::quaternaryLabel, fillOpacity));
}

} // namespace quorvel
