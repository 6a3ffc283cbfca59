#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "Quorvel/Rules/PromptEditor.hpp"
#include "Quorvel/Rules/PromptEditorController.hpp"
#include "Quorvel/Rules/RuleControls.hpp"
#include "Quorvel/Rules/RuleTriggerEditorWidget.hpp"
#include "Quorvel/Rules/RuleWarningLabel.hpp"
#include "SharedUI/Theme/QtFonts.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Theme/SystemColors.hpp"
#include "tests/Quorvel/Rules/EnglishText.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using test::english;

using test::holds;

// The pixels of the area that differ from the background, as their bounding box.
QRect ink(const QImage& image, const QRect& area, const QColor& background)
{
    QRect box;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (!test::near(image.pixelColor(x, y), background, 24))
                box |= QRect(x, y, 1, 1);
    return box;
}

class ThemeRestorer {
public:
    ~ThemeRestorer() { QtTheme::apply(Appearance::light); }
};

TEST(RuleWarningLabelTest, TheTriangleIsRedAndTheTextInTheRedInkInBothAppearances)
{
    ThemeRestorer restorer;
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        QtTheme::apply(appearance);
        RuleWarningLabel label("No model is assigned.");
        label.setFont(QtFonts::font(TextStyle::body));
        label.resize(320, label.heightForWidth(320));
        const QImage image = test::grabbed(label);
        EXPECT_TRUE(holds(image, label.iconRect(), QtTheme::color(SystemColors::color(SystemColor::red)), 8));
        EXPECT_TRUE(holds(image, QRect(label.textLeft(), 0, 200, label.height()), QtTheme::color(ColorToken::redInk)));
        EXPECT_FALSE(holds(image, QRect(label.textLeft(), 0, 200, label.height()), QtTheme::color(SystemColors::color(SystemColor::red)), 4));
    }
}

TEST(RuleWarningLabelTest, TheTextWrapsAsFarAsTheLineLimitAllows)
{
    RuleWarningLabel label("Not available when the screen changes: {{close}}, {{log}}, {{split}}, {{write_memory}}");
    label.setFont(QtFonts::font(TextStyle::subheadline));
    const int line = QFontMetrics(label.font()).lineSpacing();
    EXPECT_EQ(label.heightForWidth(2000), line);
    const int unlimited = label.heightForWidth(120);
    EXPECT_GE(unlimited, 3 * line);
    label.setLineLimit(2);
    EXPECT_EQ(label.heightForWidth(120), 2 * line);
    label.setLineLimit(std::nullopt);
    EXPECT_EQ(label.heightForWidth(120), unlimited);
}

class PromptEditorTest : public testing::Test {
protected:
    PromptEditorTest()
    {
        editor.resize(400, 200);
        editor.show();
        QApplication::setActiveWindow(&editor);
        editor.setFocus();
    }

    QColor background() const { return test::grabbed(const_cast<PromptEditor&>(editor)).pixelColor(399, 199); }

    std::shared_ptr<PromptEditorController> controller = std::make_shared<PromptEditorController>();
    std::vector<std::string> changes;
    PromptEditor editor { controller, "Tell the model what to do", [this](const std::string& text) { changes.push_back(text); } };
};

TEST_F(PromptEditorTest, ThePlaceholderShowsAtTheTextOriginOnlyWhileThePromptIsEmpty)
{
    EXPECT_EQ(editor.font().family(), RuleControls::promptFont().family());
    const QRect firstLine(0, 0, 400, 4 + QFontMetrics(editor.font()).lineSpacing());
    const QRect placeholder = ink(test::grabbed(editor), firstLine, background());
    ASSERT_FALSE(placeholder.isEmpty());
    EXPECT_LE(placeholder.left(), 2);
    EXPECT_GE(placeholder.top(), 4);
    EXPECT_GT(placeholder.width(), 150);
    EXPECT_TRUE(holds(test::grabbed(editor), placeholder, editor.palette().color(QPalette::PlaceholderText), 24));

    QTest::keyClick(&editor, Qt::Key_A);
    EXPECT_EQ(changes, std::vector<std::string> { "a" });
    const QRect typed = ink(test::grabbed(editor), firstLine, background());
    EXPECT_LE(typed.left(), 2);
    EXPECT_LT(typed.width(), 12); // one character, the placeholder gone

    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_EQ(changes.back(), "");
    EXPECT_GT(ink(test::grabbed(editor), firstLine, background()).width(), 150);
}

TEST_F(PromptEditorTest, TokensGoWhereTheCaretWasAsOneUndoStepEach)
{
    editor.setPrompt("Hello world");
    EXPECT_TRUE(changes.empty()); // an outside change is not reported back
    editor.clearFocus();
    controller->insert("{{log}}"); // never focused since the text was set: at the end
    EXPECT_EQ(editor.prompt(), "Hello world{{log}}");
    EXPECT_TRUE(editor.hasFocus());

    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor); // "world"
    editor.setTextCursor(cursor);
    editor.clearFocus(); // the menu takes the focus
    cursor.setPosition(0);
    editor.setTextCursor(cursor); // ignored without focus
    controller->insert("{{guess}}");
    controller->insert("{{attach}}");
    EXPECT_EQ(editor.prompt(), "Hello {{guess}}{{attach}}{{log}}");
    EXPECT_EQ(changes.back(), editor.prompt());

    editor.undo();
    EXPECT_EQ(editor.prompt(), "Hello {{guess}}{{log}}");
    editor.undo();
    EXPECT_EQ(editor.prompt(), "Hello world{{log}}");

    // A reset from outside shortens the text below the remembered place: the end.
    controller->insert("{{merge}}");
    editor.setPrompt("Hi");
    controller->insert("{{close}}");
    EXPECT_EQ(editor.prompt(), "Hi{{close}}");
}

TEST_F(PromptEditorTest, PastedStyledTextArrivesPlain)
{
    auto* styled = new QMimeData; // the clipboard takes it
    styled->setHtml("<b>bold</b> <span style='font-size:30px'>big</span>");
    styled->setText("bold big");
    QApplication::clipboard()->setMimeData(styled, QClipboard::Clipboard);
    editor.paste();
    QApplication::clipboard()->clear();
    EXPECT_EQ(editor.prompt(), "bold big");
    for (auto block = editor.document()->begin(); block != editor.document()->end(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontWeight));
            EXPECT_FALSE(format.hasProperty(QTextFormat::FontPixelSize));
        }
    }
}

RuleTrigger screenTrigger(std::vector<RuleFilter> filters)
{
    RuleTrigger trigger;
    trigger.kind = RuleTriggerKind::screenChanged;
    trigger.parts = { RuleScreenPart::app, RuleScreenPart::site };
    trigger.filters = std::move(filters);
    return trigger;
}

// A trigger block bound to a trigger, rebuilt from every write as the rule editor does it.
class TriggerBlockTest : public testing::Test {
protected:
    RuleTriggerEditor editorFor(const RuleTrigger& value)
    {
        return { value, true, {}, true, english,
            { [this](const RuleTrigger& written) {
                 trigger = written;
                 widget->setEditor(editorFor(written));
             },
                {}, {} } };
    }

    template <class Widget> std::vector<Widget*> controls()
    {
        const auto found = widget->findChildren<Widget*>();
        return { found.begin(), found.end() };
    }

    RuleTrigger trigger = screenTrigger(
        { { RuleFilterValue::app, RuleComparison::equals, "Mail" }, { RuleFilterValue::pending, RuleComparison::empty, "" } });
    std::unique_ptr<RuleTriggerEditorWidget> widget = std::make_unique<RuleTriggerEditorWidget>(editorFor(trigger));
};

TEST_F(TriggerBlockTest, AnAlternativeShowsOrAboveItsHeaderAndARowPerFilter)
{
    widget->resize(640, widget->sizeHint().height());
    widget->show();
    QApplication::processEvents();
    const auto labels = controls<QLabel>();
    const auto caption = std::ranges::find_if(labels, [](QLabel* label) { return label->text() == "or"; });
    ASSERT_NE(caption, labels.end());
    const auto boxes = controls<QComboBox>();
    ASSERT_EQ(boxes.size(), 5u); // kind, then value and comparison of each filter
    EXPECT_LT((*caption)->mapTo(widget.get(), QPoint()).y(), boxes[0]->mapTo(widget.get(), QPoint()).y());
    EXPECT_EQ(boxes[0]->currentText(), "Screen changed");
    EXPECT_EQ(boxes[1]->currentText(), "App");
    EXPECT_EQ(boxes[4]->currentText(), "is empty");
    const auto fields = controls<QLineEdit>();
    ASSERT_EQ(fields.size(), 1u); // "is empty" takes no text
    EXPECT_EQ(fields[0]->text(), "Mail");
}

TEST_F(TriggerBlockTest, TypingInAFilterKeepsItsFieldAndAnotherKindBuildsTheBlockAgain)
{
    widget->show();
    QLineEdit* field = controls<QLineEdit>().at(0);
    field->setFocus();
    field->setCursorPosition(4);
    QTest::keyClicks(field, " app");
    EXPECT_EQ(trigger.filters[0].text, "Mail app");
    EXPECT_EQ(controls<QLineEdit>(), std::vector<QLineEdit*> { field });
    EXPECT_EQ(field->cursorPosition(), 8);

    QComboBox* kinds = controls<QComboBox>().at(0);
    const int manual = kinds->findText("Run by hand");
    ASSERT_GE(manual, 0);
    kinds->setCurrentIndex(manual);
    Q_EMIT kinds->activated(manual);
    EXPECT_EQ(trigger.kind, RuleTriggerKind::manual);
    EXPECT_TRUE(trigger.filters.empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(controls<QLineEdit>().empty());
    EXPECT_EQ(controls<QComboBox>().size(), 1u);
    const auto buttons = controls<QToolButton>();
    EXPECT_TRUE(std::ranges::none_of(buttons, [](QToolButton* button) { return button->text() == "Add Filter"; }));
}

} // namespace
} // namespace quorvel
