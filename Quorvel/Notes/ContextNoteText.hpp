#pragma once

#include <string>

#include <QWidget>

class QLabel;

namespace quorvel {

class ContextNoteTextView;

// One note's text in the notes list: a note whose Markdown adds nothing shows as its plain text
// (selectable, wrapping, never interpreted), any other through the note text view.
class ContextNoteText : public QWidget {
public:
    explicit ContextNoteText(QWidget* parent = nullptr);

    void setText(const std::string& text);
    const std::string& text() const { return text_; }

    // The plain label and the rendered view, each made when first needed; one of them shows.
    QLabel* plainLabel() const { return label_; }
    ContextNoteTextView* richView() const { return view_; }

private:
    std::string text_;
    QLabel* label_ = nullptr;
    ContextNoteTextView* view_ = nullptr;
};

} // namespace quorvel
