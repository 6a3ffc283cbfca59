#pragma once

#include <optional>

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

namespace quorvel {

// The box of a task item, an inline object of the note text: a filled box with a white tick on
// the accent colour when checked, an empty box in the secondary label colour when not, sitting
// 2 points below the baseline. Copying turns it back into "☑" or "☐".
class ContextNoteCheckAttachment : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int objectType = QTextFormat::UserObject + 1;
    static constexpr double side = 11;
    static constexpr double baselineOffset = 2;

    // Draws the boxes of the document (once per document; the document owns the handler).
    static void install(QTextDocument& document);
    // The character format of a box.
    static QTextCharFormat format(bool isChecked);
    // Whether the format is a box, and if so whether it is checked.
    static std::optional<bool> checkedState(const QTextFormat& format);
    // The character a box copies as.
    static QChar character(bool isChecked);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
        const QTextFormat& format) override;

private:
    using QObject::QObject;
};

} // namespace quorvel
