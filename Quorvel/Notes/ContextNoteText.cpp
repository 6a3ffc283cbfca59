#include "Quorvel/Notes/ContextNoteText.hpp"

#include <QLabel>
#include <QVBoxLayout>

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"
#include "Quorvel/Notes/ContextNoteTextView.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

namespace quorvel {

ContextNoteText::ContextNoteText(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // As tall as the note's lines at the width it gets. (A fixed height would be the height of
    // its size hint, the note laid out at its natural width: a line for each paragraph.)
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ContextNoteText::setText(const std::string& text)
{
    if (text == text_ && (label_ != nullptr || view_ != nullptr))
        return;
    text_ = text;
    const auto blocks = ContextNoteMarkdown::blocks(text);
    const bool plain = ContextNoteMarkdown::isPlain(blocks, text);
    if (plain) {
        if (label_ == nullptr) {
            label_ = new QLabel(this);
            label_->setTextFormat(Qt::PlainText);
            label_->setWordWrap(true);
            label_->setFont(QtFonts::font(TextStyle::body));
            label_->setTextInteractionFlags(Qt::TextSelectableByMouse); // as the rich view: Tab passes it by
            label_->setContextMenuPolicy(Qt::NoContextMenu);
            layout()->addWidget(label_);
        }
        label_->setText(QString::fromStdString(text));
    } else {
        if (view_ == nullptr) {
            view_ = new ContextNoteTextView(this);
            layout()->addWidget(view_);
        }
        view_->show(text, blocks);
    }
    // Each kind is made on first use and kept, hidden while the other shows.
    if (label_ != nullptr)
        label_->setVisible(plain);
    if (view_ != nullptr)
        view_->setVisible(!plain);
    updateGeometry();
}

} // namespace quorvel
