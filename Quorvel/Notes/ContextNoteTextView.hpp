#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QSizeF>
#include <QTextBrowser>

#include "ContextCore/Notes/ContextNoteBlock.hpp"

class QUrl;

namespace quorvel {

// Shows the styled text of a note: read-only, selectable with mouse and keyboard, no drops, no
// pastes, no menu of its own (a right-click goes to the views around it), and the selection
// goes away when the view loses focus. Links open in the desktop's handler, and only for http,
// https and mailto. It reports the height the note needs for a width, laying the text out once
// per width on a separate layout.
class ContextNoteTextView : public QTextBrowser {
public:
    explicit ContextNoteTextView(QWidget* parent = nullptr);

    using QTextBrowser::show;
    // Shows the note text; the same text again changes nothing (the blocks are not compared).
    void show(const std::string& text, const std::vector<ContextNoteBlock>& blocks);
    const std::optional<std::string>& source() const { return source_; }

    // The size the note's text takes at `width` (each side rounded up to a whole point): the
    // width of its longest line and its height. The last measurement is kept for its width.
    QSizeF measure(double width) const;
    // How many times the text was laid out for a measurement.
    int measurements() const { return measurements_; }

    // Whether a link target may be opened: http, https and mailto.
    static bool opensLink(const QUrl& url);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Measurement {
        double width = 0;
        QSizeF size;
    };

    void rebuild();

    std::optional<std::string> source_;
    std::vector<ContextNoteBlock> blocks_;
    mutable std::optional<Measurement> measured_;
    mutable int measurements_ = 0;
};

} // namespace quorvel
