#include "Quorvel/Notes/ContextNoteTextView.hpp"

#include <cmath>
#include <limits>

#include <sys/inotify.h>
#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <gtest/gtest.h>

#include "ContextCore/Notes/ContextNoteMarkdown.hpp"
#include "Quorvel/Notes/ContextNoteCheckAttachment.hpp"
#include "Quorvel/Notes/ContextNoteCopy.hpp"
#include "Quorvel/Notes/ContextNoteRichText.hpp"
#include "Platform/FileDescriptor.hpp"
#include "Quorvel/Notes/ContextNoteText.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace quorvel {
namespace {

using test::near;
using test::over;

void show(ContextNoteTextView& view, const std::string& text, int width = 300)
{
    view.show(text, ContextNoteMarkdown::blocks(text));
    view.resize(width, view.heightForWidth(width));
}

QTextBlock blockAt(const ContextNoteTextView& view, int number)
{
    return view.document()->findBlockByNumber(number);
}

QRectF areaOf(const ContextNoteTextView& view, int number)
{
    return ContextNoteRichText::boxArea(*view.document(), blockAt(view, number));
}

QColor pixel(const QImage& image, double x, double y)
{
    return image.pixelColor(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

// The top-left of the task box drawn at the start of a block.
QPointF boxOrigin(const ContextNoteTextView& view, int number)
{
    const QTextBlock block = blockAt(view, number);
    const QTextLine line = block.layout()->lineAt(0);
    const QRectF lines = view.document()->documentLayout()->blockBoundingRect(block);
    const double baseline = lines.top() + line.y() + line.ascent();
    return { lines.left() + line.cursorToX(0),
        baseline - ContextNoteCheckAttachment::side + ContextNoteCheckAttachment::baselineOffset };
}

TEST(ContextNoteTextViewTest, DrawsBoxesBarsRulesAndTaskBoxes)
{
    ContextNoteTextView view;
    show(view, "> quoted words\n\n```\nsome code\n```\n\n---\n\n- [x] done\n- [ ] open");
    ASSERT_EQ(view.document()->blockCount(), 5);
    const QImage image = test::grabbed(view);
    const QColor background = pixel(image, 299, areaOf(view, 0).bottom() + 2);

    const QRectF quote = areaOf(view, 0);
    const QColor bar = QtTheme::color(ColorToken::tertiaryLabel);
    EXPECT_TRUE(near(pixel(image, 1, quote.center().y()), over(bar, bar.alphaF(), background)));
    EXPECT_TRUE(near(pixel(image, 5, quote.center().y()), background)); // the room after the bar

    const QRectF codeBox = areaOf(view, 1);
    EXPECT_TRUE(near(pixel(image, codeBox.right() - 4, codeBox.center().y()), over(Qt::black, 0.06, background), 3));
    EXPECT_TRUE(near(pixel(image, codeBox.right() - 4, codeBox.top() - 2), background)); // the spacing above

    const QRectF rule = areaOf(view, 2);
    const QColor line = QtTheme::color(ColorToken::separator);
    EXPECT_TRUE(near(pixel(image, 150, std::floor(rule.center().y())), over(line, line.alphaF(), background), 3));
    EXPECT_TRUE(near(pixel(image, 150, std::floor(rule.center().y()) - 2), background));

    const QPointF checked = boxOrigin(view, 3);
    EXPECT_TRUE(near(pixel(image, checked.x() + 3, checked.y() + 2.5), QtTheme::color(ColorToken::accent), 12));
    const QPointF open = boxOrigin(view, 4);
    EXPECT_TRUE(near(pixel(image, open.x() + 5.5, open.y() + 5.5), background));
    const QColor secondary = QtTheme::color(ColorToken::secondaryLabel);
    bool edge = false;
    for (int dx = 0; dx <= 1; ++dx)
        edge = edge || near(pixel(image, open.x() + dx, open.y() + 5.5), secondary, 24);
    EXPECT_TRUE(edge);
}

// Tells whether a file was opened or read since the watch began.
class ReadWatch {
public:
    explicit ReadWatch(const std::filesystem::path& file) : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_TRUE(inotify_.isValid());
        EXPECT_GE(inotify_add_watch(inotify_.get(), file.c_str(), IN_OPEN | IN_ACCESS), 0) << file;
    }

    bool sawRead() const
    {
        alignas(inotify_event) char events[4096];
        return ::read(inotify_.get(), events, sizeof events) > 0;
    }

private:
    FileDescriptor inotify_;
};

TEST(ContextNoteTextViewTest, MarkupIsDrawnAsItsCharactersAndNoImageIsLoaded)
{
    const test::TemporaryDirectory folder;
    const auto marker = folder / "marker.png";
    QImage red(24, 24, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(marker.string())));
    const ReadWatch watch(marker);

    ContextNoteTextView view;
    const std::string text = "<b>x</b> <img src=\"file:///etc/passwd\"> <img src=\""
        + QUrl::fromLocalFile(QString::fromStdString(marker.string())).toString().toStdString() + "\">";
    show(view, text);
    const QImage image = test::grabbed(view);

    EXPECT_EQ(view.document()->toPlainText().toStdString(), text);
    const QColor background = pixel(image, image.width() - 1, image.height() - 1);
    int drawn = 0;
    int reddish = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            drawn += near(colour, background) ? 0 : 1;
            reddish += colour.red() > 200 && colour.green() < 80 && colour.blue() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 0) << "the characters are drawn";
    EXPECT_EQ(reddish, 0) << "no picture is drawn";
    EXPECT_FALSE(watch.sawRead());
}

TEST(ContextNoteTextViewTest, MeasuresOncePerWidthAndRebuildsOnlyForANewText)
{
    ContextNoteTextView view;
    const std::string text = "**Plan** for the week\n\nsecond paragraph that is a good deal longer than the first one";
    view.show(text, ContextNoteMarkdown::blocks(text));
    const int revision = view.document()->revision();

    const QSizeF narrow = view.measure(120);
    EXPECT_EQ(view.measure(120), narrow);
    EXPECT_EQ(view.measurements(), 1);
    const QSizeF wide = view.measure(2000);
    EXPECT_EQ(view.measurements(), 2);
    EXPECT_GT(narrow.height(), wide.height());
    EXPECT_LE(narrow.width(), 120);
    EXPECT_EQ(view.heightForWidth(2000), wide.height());
    EXPECT_EQ(view.measurements(), 2);

    // No width or an infinite one: the longest line, unwrapped.
    const QSizeF natural = view.measure(std::numeric_limits<double>::infinity());
    EXPECT_EQ(natural, wide);
    EXPECT_EQ(view.sizeHint(), natural.toSize());

    view.show(text, {}); // the same text: nothing is rebuilt, not even for other blocks
    EXPECT_EQ(view.document()->revision(), revision);
    EXPECT_EQ(view.measure(120), narrow);
    EXPECT_EQ(view.measurements(), 4); // the natural size replaced the measurement for 120

    view.show("*other*", ContextNoteMarkdown::blocks("*other*"));
    EXPECT_EQ(view.document()->toPlainText(), "other");
    view.measure(120);
    EXPECT_EQ(view.measurements(), 5);
}

TEST(ContextNoteTextViewTest, PlainNotesShowAsPlainText)
{
    ContextNoteText note;
    note.setText("just words\nand another line");
    ASSERT_NE(note.plainLabel(), nullptr);
    EXPECT_EQ(note.plainLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(note.plainLabel()->text(), "just words\nand another line");
    EXPECT_EQ(note.richView(), nullptr);

    note.setText("- [ ] a task");
    ASSERT_NE(note.richView(), nullptr);
    EXPECT_TRUE(note.plainLabel()->isHidden());
    EXPECT_EQ(note.richView()->document()->blockCount(), 1);

    note.setText(""); // no blocks at all: not plain, an empty rendered view
    EXPECT_FALSE(note.richView()->isHidden());
    EXPECT_TRUE(note.richView()->document()->isEmpty());
}

TEST(ContextNoteTextViewTest, CopiesTheNoteAsItReads)
{
    ContextNoteTextView view;
    show(view, "- [x] ship it\n- [ ] review\n\nfirst  \nbroken line\n\n```\nint x;\n```\n\n> said");
    QTextCursor all(view.document());
    all.select(QTextCursor::Document);
    const auto data = ContextNoteCopy::mimeData(all);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text().toStdString(), "☑\tship it\n☐\treview\nfirst\nbroken line\nint x;\nsaid");
    const QString html = data->html();
    EXPECT_TRUE(html.contains(ContextNoteRichText::monospacedFont(13).family())) << html.toStdString();
    EXPECT_TRUE(html.contains("ship it"));
    EXPECT_FALSE(html.contains(QChar::ObjectReplacementCharacter));

    // Part of one block to part of the next.
    QTextCursor across(view.document());
    across.setPosition(blockAt(view, 0).position() + 2);
    across.setPosition(blockAt(view, 1).position() + 3, QTextCursor::KeepAnchor);
    EXPECT_EQ(ContextNoteCopy::plainText(across).toStdString(), "ship it\n☐\tr");

    QTextCursor point(view.document());
    EXPECT_EQ(ContextNoteCopy::mimeData(point), nullptr);
}

// A parent that records the context menu events its children pass on.
class MenuHost : public QWidget {
public:
    int menus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++menus;
        event->accept();
    }
};

TEST(ContextNoteTextViewTest, TakesNoInputAndLetsItsHostShowTheMenu)
{
    MenuHost host;
    auto* view = new ContextNoteTextView(&host);
    show(*view, "**fixed** text");
    const QString before = view->document()->toPlainText();

    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(view, &typed);
    QApplication::clipboard()->setText("pasted");
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(view, &paste);
    EXPECT_EQ(view->document()->toPlainText(), before);
    EXPECT_FALSE(view->acceptDrops());
    EXPECT_FALSE(view->viewport()->acceptDrops());

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), view->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view->viewport(), &menu);
    EXPECT_EQ(host.menus, 1);

    QTextCursor all = view->textCursor();
    all.select(QTextCursor::Document);
    view->setTextCursor(all);
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(view, &out);
    EXPECT_FALSE(view->textCursor().hasSelection());
}

} // namespace
} // namespace quorvel
