#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include "tests/SharedUI/PixelProbe.hpp"
#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"
#include "SharedUI/Sheets/DialogSheetWidget.hpp"
#include "SharedUI/Theme/QtTheme.hpp"

namespace quorvel {
namespace {

TEST(DialogButtonLayoutTests, SharesTheRowOrStacksWithTheLastOnTop)
{
    const DialogButtonLayout layout(8);
    struct Case {
        const char* name;
        std::vector<Size> ideal;
        double width;
        Size size;
        std::vector<Rect> frames;
    };
    const std::vector<Case> cases {
        { "two short buttons share 228 points", { { 70, 28 }, { 60, 28 } }, 228, { 228, 28 }, { { 0, 0, 110, 28 }, { 118, 0, 110, 28 } } },
        { "one button takes the row", { { 70, 28 } }, 228, { 228, 28 }, { { 0, 0, 228, 28 } } },
        { "no buttons make an empty row", {}, 228, { 228, 0 }, {} },
        { "one wide title stacks all, last on top", { { 70, 28 }, { 150, 28 } }, 228, { 228, 64 }, { { 0, 36, 228, 28 }, { 0, 0, 228, 28 } } },
        { "a title exactly its share stays beside", { { 110, 28 }, { 110, 30 } }, 228, { 228, 30 }, { { 0, 0, 110, 28 }, { 118, 0, 110, 30 } } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(layout.sizeThatFits(test.ideal, test.width), test.size);
        EXPECT_EQ(layout.place(test.ideal, { 0, 0, test.width, test.size.height }), test.frames);
    }
}

TEST(DialogButtonLayoutTests, WithoutAProposedWidthTheAverageDecides)
{
    const DialogButtonLayout layout(8);
    const std::vector<Size> equal { { 80, 28 }, { 80, 28 } };
    EXPECT_EQ(layout.sizeThatFits(equal, std::nullopt), (Size { 168, 28 }));
    const std::vector<Size> unequal { { 60, 28 }, { 100, 28 } };
    EXPECT_EQ(layout.sizeThatFits(unequal, std::nullopt), (Size { 168, 64 }));
    const std::vector<Size> notANumber { { std::nan(""), 28 }, { 60, 28 } };
    EXPECT_EQ(layout.sizeThatFits(notANumber, 228.0).height, 64);
}

TEST(DialogSheetTests, WidthsAndTheirPoints)
{
    EXPECT_EQ(DialogSheet::points(DialogSheet::Width::dialog), 260);
    EXPECT_EQ(DialogSheet::points(DialogSheet::Width::form), 320);
    EXPECT_EQ(DialogSheet::points(DialogSheet::Width::wide), 420);
    EXPECT_EQ(DialogSheet::width(420), DialogSheet::Width::wide);
    for (double other : { 0.0, 259.0, 320.5, 1000.0 })
        EXPECT_EQ(DialogSheet::width(other), std::nullopt) << other;
}

TEST(DialogSheetTests, StacksTitleMessageContentAndButtons)
{
    const DialogSheet withMessage("Merge", "Two contexts become one.", DialogSheet::Width::form, {});
    const auto layout = withMessage.layout({ .titleHeight = 16, .messageHeight = 32, .contentHeight = 40, .buttonIdealSizes = { { 70, 28 }, { 80, 28 } } });
    EXPECT_EQ(layout.title, (Rect { 20, 20, 280, 16 }));
    EXPECT_EQ(layout.message, (Rect { 20, 46, 280, 32 }));
    EXPECT_EQ(layout.content, (Rect { 20, 94, 280, 40 }));
    EXPECT_EQ(layout.buttonRow, (Rect { 16, 150, 288, 28 }));
    EXPECT_EQ(layout.size, (Size { 320, 194 }));

    const DialogSheet withoutMessage("Merge", std::nullopt, DialogSheet::Width::dialog, {});
    const auto bare = withoutMessage.layout({ .titleHeight = 16, .contentHeight = 0 });
    EXPECT_EQ(bare.message, std::nullopt);
    EXPECT_EQ(bare.content.y, 20 + 16 + 16);
    EXPECT_EQ(bare.buttonRow.height, 0);
}

TEST(DialogSheetTests, KeysAndPressesReachOnlyEnabledButtons)
{
    std::vector<std::string> pressed;
    const auto record = [&](std::string name) { return [&pressed, name] { pressed.push_back(name); }; };
    const DialogSheet sheet("Delete", std::nullopt, DialogSheet::Width::dialog,
        { { "Cancel", DialogButton::Role::cancel, false, false, record("cancel") },
            { "Delete", DialogButton::Role::destructive, false, false, record("delete") },
            { "Save", DialogButton::Role::primary, true, false, record("save") } });
    EXPECT_FALSE(sheet.handle(DialogSheet::Key::returnKey)); // the primary button is disabled
    EXPECT_TRUE(sheet.handle(DialogSheet::Key::escape));
    EXPECT_TRUE(sheet.press(1));
    EXPECT_FALSE(sheet.press(2));
    EXPECT_FALSE(sheet.press(7));
    EXPECT_EQ(pressed, (std::vector<std::string> { "cancel", "delete" }));

    const DialogSheet busy("Saving", std::nullopt, DialogSheet::Width::dialog,
        { { "Save", DialogButton::Role::primary, false, true, record("busy save") } });
    EXPECT_TRUE(busy.handle(DialogSheet::Key::returnKey));
    EXPECT_EQ(pressed.back(), "busy save");
}

DialogSheet twoButtonSheet(DialogSheet::Width width, std::string confirm)
{
    return DialogSheet("Merge contexts", "The notes of both stay.", width,
        { { "Cancel", DialogButton::Role::cancel, false, false, {} }, { std::move(confirm), DialogButton::Role::primary, false, false, {} } });
}

TEST(DialogSheetWidgetTests, DrawsAtEachWidthWithTheButtonsWhereTheModelPlacesThem)
{
    for (auto width : { DialogSheet::Width::dialog, DialogSheet::Width::form, DialogSheet::Width::wide }) {
        SCOPED_TRACE(DialogSheet::points(width));
        auto content = std::make_unique<QLabel>("content");
        DialogSheetWidget widget(twoButtonSheet(width, "Merge"), std::move(content));
        const QImage image = test::grabbed(widget);
        EXPECT_EQ(image.width(), static_cast<int>(DialogSheet::points(width)));

        const auto& layout = widget.currentLayout();
        ASSERT_EQ(layout.buttons.size(), 2u);
        EXPECT_EQ(layout.buttons[0].y, layout.buttons[1].y); // side by side
        EXPECT_EQ(layout.buttons[0].width, (DialogSheet::points(width) - 32 - 8) / 2);
        const QColor sheet = QtTheme::color(ColorToken::sheetBackground);
        // The primary fill shows at the right edge of its frame, clear of the title text.
        const Rect primary = layout.buttons[1];
        EXPECT_TRUE(test::near(image.pixelColor(static_cast<int>(primary.maxX()) - 4, static_cast<int>(primary.y + primary.height / 2)),
            QtTheme::color(ColorToken::accent)));
        const Rect cancel = layout.buttons[0];
        EXPECT_TRUE(test::near(image.pixelColor(static_cast<int>(cancel.x) + 4, static_cast<int>(cancel.y + cancel.height / 2)),
            test::over(QColor(0, 0, 0), 0.06, sheet)));
        EXPECT_TRUE(test::near(image.pixelColor(2, image.height() - 2), sheet));
    }
}

TEST(DialogSheetWidgetTests, ALongConfirmingTitleStacksTheButtonsWithTheConfirmingOneOnTop)
{
    DialogSheetWidget widget(twoButtonSheet(DialogSheet::Width::dialog, "Merge these two contexts into one now"), nullptr);
    const QImage image = test::grabbed(widget);
    const auto& layout = widget.currentLayout();
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_LT(layout.buttons[1].y, layout.buttons[0].y);
    EXPECT_EQ(layout.buttons[1].width, 228);
    const Rect top = layout.buttons[1];
    EXPECT_TRUE(test::near(image.pixelColor(static_cast<int>(top.x) + 4, static_cast<int>(top.y + top.height / 2)),
        QtTheme::color(ColorToken::accent)));
    EXPECT_EQ(image.height(), static_cast<int>(layout.size.height));
}

// The style draws no keyboard focus for the fields, pickers and buttons inside a sheet: a focused
// one looks as it does without the focus, while the same controls elsewhere show their focus. Nor
// does a focused push button become the sheet's default, framed as such and taking Return.
TEST(DialogSheetWidgetTests, NothingInASheetDrawsKeyboardFocus)
{
    auto content = std::make_unique<QWidget>();
    auto* field = new QLineEdit(content.get());
    auto* picker = new QComboBox(content.get());
    auto* button = new QPushButton("Pick", content.get());
    DialogSheetWidget sheet(twoButtonSheet(DialogSheet::Width::form, "Add"), std::move(content));
    QDialog elsewhere;
    auto* otherField = new QLineEdit(&elsewhere);
    auto* otherPicker = new QComboBox(&elsewhere);
    auto* otherButton = new QPushButton("Pick", &elsewhere);

    // A control as the style draws it for this widget, with or without the keyboard focus.
    const auto drawn = [](QWidget* widget, bool focus, const auto& draw) {
        QImage image(120, 28, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        const auto prepared = [&](auto option) {
            option.initFrom(widget);
            option.rect = QRect(2, 2, 116, 24);
            option.state = QStyle::State_Enabled
                | (focus ? QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange : QStyle::State_None);
            return option;
        };
        draw(widget, prepared, painter);
        return image;
    };
    const auto frame = [](QWidget* widget, const auto& prepared, QPainter& painter) {
        QStyleOptionFrame option = prepared(QStyleOptionFrame());
        option.lineWidth = 1;
        widget->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, widget);
    };
    const auto combo = [](QWidget* widget, const auto& prepared, QPainter& painter) {
        const QStyleOptionComboBox option = prepared(QStyleOptionComboBox());
        widget->style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, widget);
    };
    const auto push = [](QWidget* widget, const auto& prepared, QPainter& painter) {
        QStyleOptionButton option = prepared(QStyleOptionButton());
        option.text = "Pick";
        widget->style()->drawControl(QStyle::CE_PushButton, &option, &painter, widget);
    };
    EXPECT_EQ(drawn(field, true, frame), drawn(field, false, frame));
    EXPECT_EQ(drawn(picker, true, combo), drawn(picker, false, combo));
    EXPECT_EQ(drawn(button, true, push), drawn(button, false, push));
    EXPECT_NE(drawn(otherField, true, frame), drawn(otherField, false, frame));
    EXPECT_NE(drawn(otherPicker, true, combo), drawn(otherPicker, false, combo));
    EXPECT_NE(drawn(otherButton, true, push), drawn(otherButton, false, push));

    sheet.ensurePolished();
    elsewhere.ensurePolished();
    EXPECT_FALSE(button->autoDefault());
    EXPECT_TRUE(otherButton->autoDefault());
}

} // namespace
} // namespace quorvel
