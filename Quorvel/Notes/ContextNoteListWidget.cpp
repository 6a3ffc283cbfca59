#include "Quorvel/Notes/ContextNoteListWidget.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Quorvel/Notes/ContextNoteCardWidget.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

ContextNoteListWidget::ContextNoteListWidget(std::shared_ptr<ContextNotePanel> panel, QWidget* parent)
    : QWidget(parent)
    , panel_(std::move(panel))
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(QtFonts::font(TextStyle::subheadline));
    QtTheme::setColor(*title_, QPalette::WindowText, ColorToken::inspectorInk);
    layout_->addWidget(title_);
    QtLanguage::follow(*title_,
        [this] { title_->setText(QString::fromStdString(localizedString("notesTitle", panel_->language()))); });
    listener_ = panel_->listeners().add([this](ContextNotePanel::Change change) {
        if (change == ContextNotePanel::Change::notes)
            rebuild();
    });
    rebuild();
}

ContextNoteListWidget::~ContextNoteListWidget()
{
    panel_->listeners().remove(listener_);
}

void ContextNoteListWidget::rebuild()
{
    for (ContextNoteCardWidget* card : cards_) {
        // A card may be running the menu action that changed the notes.
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    setVisible(panel_->showsList());
    for (const auto& note : panel_->notes()) {
        auto* card = new ContextNoteCardWidget(panel_, note, this);
        layout_->addWidget(card);
        card->show(); // now, not on the next turn of the event loop: the list never looks shorter
        cards_.push_back(card);
    }
}

} // namespace quorvel
