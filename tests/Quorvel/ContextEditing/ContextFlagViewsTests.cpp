#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include "Quorvel/ContextEditing/ContextFlagLineWidget.hpp"
#include "Quorvel/ContextEditing/ContextFlagPopoverWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel {
namespace {

using Button = ContextFlagPopover::Button;

ContextFlagLine line(std::string reason, int& edits, int& removals)
{
    return { .reason = std::move(reason),
        .removeShortcut = ShortcutAction::flag,
        .onEdit = [&edits] { ++edits; },
        .onRemove = [&removals] { ++removals; } };
}

TEST(ContextFlagLineWidgetTest, AnEmptyReasonShowsFlaggedInTheInspectorsInkAndBothControlsAct)
{
    int edits = 0;
    int removals = 0;
    ContextFlagLineWidget widget(line("", edits, removals), AppLanguage::Resolved::english, nullptr);
    widget.resize(240, widget.heightForWidth(240) > 0 ? widget.heightForWidth(240) : widget.sizeHint().height());
    widget.show();
    EXPECT_EQ(widget.reason().text(), "Flagged");
    EXPECT_EQ(widget.reason().textFormat(), Qt::PlainText);
    EXPECT_EQ(widget.reason().palette().color(QPalette::WindowText), QtTheme::color(ColorToken::inspectorInk));
    EXPECT_EQ(widget.reason().toolTip(), "Edit the reason");
    EXPECT_EQ(widget.removeButton().toolTip(), "Remove Flag");
    EXPECT_EQ(widget.removeButton().accessibleName(), "Remove Flag");

    const QPoint inside(widget.reason().width() - 2, widget.reason().height() / 2); // the whole width is the button
    QMouseEvent press(QEvent::MouseButtonPress, inside, widget.reason().mapToGlobal(inside), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, widget.reason().mapToGlobal(inside), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget.reason(), &press);
    QApplication::sendEvent(&widget.reason(), &release);
    widget.removeButton().click();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(removals, 1);

    const QImage image = test::grabbed(widget);
    EXPECT_TRUE(test::near(image.pixelColor(widget.width() / 2, 2), QtTheme::color(ColorToken::overBudgetSoft)));
}

TEST(ContextFlagLineWidgetTest, ALongReasonWrapsWhileTheSymbolAndTheRemoveButtonStayOnTop)
{
    int edits = 0;
    int removals = 0;
    const std::string reason = "The analysis put my reading of the quarterly report together with an unrelated "
                               "chat about lunch, and named the whole thing after the chat.";
    ContextFlagLineWidget widget(line(reason, edits, removals), AppLanguage::Resolved::english, nullptr);
    widget.resize(240, 200);
    widget.show();
    widget.resize(240, widget.layout()->heightForWidth(240));
    QApplication::processEvents();
    EXPECT_EQ(widget.reason().text().toStdString(), reason);
    EXPECT_EQ(widget.reason().palette().color(QPalette::WindowText), QtTheme::color(ColorToken::label));
    const int lineHeight = widget.reason().fontMetrics().height();
    EXPECT_GE(widget.reason().height(), 3 * lineHeight); // wrapped onto several lines
    EXPECT_EQ(widget.removeButton().y(), static_cast<int>(ContextFlagLine::topPadding));
    EXPECT_LE(widget.symbol().y(), static_cast<int>(ContextFlagLine::topPadding));
    EXPECT_LT(widget.symbol().geometry().bottom(), widget.reason().geometry().center().y());
    EXPECT_EQ(widget.removeButton().size(), QSize(16, 16));
    EXPECT_GE(widget.removeButton().x(), widget.reason().geometry().right());
}

TEST(ContextFlagPopoverWidgetTest, LaysOutTheButtonsOfANewAndOfAnExistingFlag)
{
    struct Case {
        bool isEditing;
        std::vector<QString> titles; // left to right
    };
    for (const auto& test : { Case { false, { "Cancel", "Flag" } }, Case { true, { "Remove Flag", "Cancel", "Save" } } }) {
        ContextFlagPopoverWidget popover(ContextFlagPopover("wrong app", test.isEditing, {}, AppLanguage::Resolved::english), nullptr);
        popover.show();
        EXPECT_EQ(popover.width(), 264);
        EXPECT_EQ(popover.windowFlags() & Qt::WindowType_Mask, Qt::Popup);
        EXPECT_EQ(popover.reasonField().text(), "wrong app");
        EXPECT_EQ(popover.reasonField().placeholderText(), "What went wrong? (optional)");
        EXPECT_TRUE(popover.note().wordWrap());
        std::vector<QString> titles;
        int lastX = -1;
        for (const auto kind : popover.model().buttons()) {
            const DialogButtonWidget* button = popover.button(kind);
            ASSERT_NE(button, nullptr);
            EXPECT_GT(button->x(), lastX);
            EXPECT_GT(button->y(), popover.note().geometry().bottom());
            lastX = button->x();
            titles.push_back(button->text());
        }
        EXPECT_EQ(titles, test.titles);
        EXPECT_EQ(popover.button(Button::remove) != nullptr, test.isEditing);
        EXPECT_GE(popover.reasonField().x(), 12);
        popover.close();
    }
}

// Every button's title shows whole inside the popover, in both languages, with an existing
// flag's three buttons in one row.
TEST(ContextFlagPopoverWidgetTest, EveryButtonShowsItsWholeTitleInEitherLanguage)
{
    for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        for (const bool isEditing : { false, true }) {
            SCOPED_TRACE(testing::Message() << (language == AppLanguage::Resolved::english ? "en" : "ko") << isEditing);
            ContextFlagPopoverWidget popover(ContextFlagPopover("", isEditing, {}, language), nullptr);
            popover.show();
            QApplication::processEvents();
            std::optional<int> rowY;
            for (const auto kind : popover.model().buttons()) {
                const DialogButtonWidget* button = popover.button(kind);
                ASSERT_NE(button, nullptr);
                EXPECT_GE(button->width(),
                    DialogButtonWidget::sizeFor(button->text(), button->font(), false, DialogButtonWidget::popoverSidePadding).width())
                    << button->text().toStdString();
                EXPECT_GE(button->x(), 12);
                EXPECT_LE(button->geometry().right(), popover.width() - 12);
                EXPECT_EQ(rowY.value_or(button->y()), button->y());
                rowY = button->y();
            }
            popover.close();
        }
    }
}

TEST(ContextFlagPopoverWidgetTest, ReturnCommitsTheDraftAsTypedAndEscapeCancels)
{
    std::vector<std::string> committed;
    int cancels = 0;
    int closings = 0;
    ContextFlagPopover::Actions actions { .commit = [&](std::string draft) { committed.push_back(std::move(draft)); },
        .cancel = [&] { ++cancels; } };
    ContextFlagPopoverWidget popover(ContextFlagPopover("", false, actions, AppLanguage::Resolved::english), [&] { ++closings; });
    popover.show();
    const auto key = [&](int code) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(&popover.reasonField(), &event);
    };
    key(Qt::Key_Return);
    popover.reasonField().setText(" two\nlines ");
    Q_EMIT popover.reasonField().textEdited(" two\nlines ");
    key(Qt::Key_Enter);
    key(Qt::Key_Escape);
    EXPECT_EQ(committed, (std::vector<std::string> { "", " two\nlines " }));
    EXPECT_EQ(cancels, 1);
    popover.close();
    EXPECT_EQ(closings, 1);
}

} // namespace
} // namespace quorvel
