#include "Quorvel/Notes/ContextNoteCopy.hpp"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "Quorvel/Notes/ContextNoteCheckAttachment.hpp"
#include "Quorvel/Notes/ContextNoteTextBox.hpp"

namespace quorvel::ContextNoteCopy {

namespace {

// A document holding the selection with its task boxes as characters and its boxes taken off.
std::unique_ptr<QTextDocument> copied(const QTextCursor& selection)
{
    auto copy = std::make_unique<QTextDocument>();
    copy->setDocumentMargin(0);
    QTextCursor cursor(copy.get());
    cursor.insertFragment(selection.selection());

    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (ContextNoteTextBox::of(format)) {
            ContextNoteTextBox::removeFrom(format);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    // From the end, so that replacing one character never moves the ones still to visit.
    for (int position = copy->characterCount() - 1; position >= 0; --position) {
        if (copy->characterAt(position) != QChar::ObjectReplacementCharacter)
            continue;
        QTextCursor box(copy.get());
        box.setPosition(position);
        box.setPosition(position + 1, QTextCursor::KeepAnchor);
        const auto isChecked = ContextNoteCheckAttachment::checkedState(box.charFormat());
        if (!isChecked)
            continue;
        QTextCharFormat format = box.charFormat();
        format.setObjectType(QTextFormat::NoObject);
        box.insertText(QString(ContextNoteCheckAttachment::character(*isChecked)), format);
    }
    return copy;
}

QString plainTextOf(const QTextDocument& document)
{
    QString text = document.toRawText();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

QString plainText(const QTextCursor& selection)
{
    if (!selection.hasSelection())
        return {};
    return plainTextOf(*copied(selection));
}

std::unique_ptr<QMimeData> mimeData(const QTextCursor& selection)
{
    if (!selection.hasSelection())
        return nullptr;
    const auto copy = copied(selection);
    auto data = std::make_unique<QMimeData>();
    data->setText(plainTextOf(*copy));
    data->setHtml(copy->toHtml());
    return data;
}

} // namespace quorvel::ContextNoteCopy
