#include <gtest/gtest.h>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include "SharedUI/Widgets/FieldBox.hpp"
#include "SharedUI/Widgets/NumberFieldClicks.hpp"

namespace quorvel {
namespace {

// A search box as the pickers draw it: a symbol, the field, a button, with room round them.
class FieldBoxTest : public testing::Test {
protected:
    FieldBoxTest()
    {
        auto* row = new QHBoxLayout(&box); // owned by the box, as everything below
        row->setContentsMargins(12, 8, 12, 8);
        symbol = new QLabel("⌕");
        field = new QLineEdit("hello");
        clear = new QPushButton("Clear");
        row->addWidget(symbol);
        row->addWidget(field, 1);
        row->addWidget(clear);
        FieldBox::passClicks(box, *field);
        box.resize(300, 40);
        box.show();
        QApplication::setActiveWindow(&box);
        clear->setFocus();
    }

    QWidget box;
    QLabel* symbol = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* clear = nullptr;
};

TEST_F(FieldBoxTest, APressInTheBoxesRoomGoesToTheFieldAtTheNearestPointOfItsText)
{
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, 20)); // the padding before the symbol
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->cursorPosition(), 0);
    clear->setFocus();
    QTest::mouseClick(symbol, Qt::LeftButton, {}, symbol->rect().center());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->cursorPosition(), 0);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(clear->x() - 3, 2)); // beside the button, above the field
    EXPECT_EQ(field->cursorPosition(), 5);
    QTest::keyClicks(field, " there");
    EXPECT_EQ(field->text(), "hello there");
    EXPECT_EQ(box.focusProxy(), field);
}

TEST_F(FieldBoxTest, AButtonInTheBoxKeepsItsPress)
{
    int clicks = 0;
    QObject::connect(clear, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(field->hasFocus());
}

TEST(NumberFieldClicksTest, AClickOnAPartOfATimeSelectsItSoThatTypingReplacesIt)
{
    QTimeEdit time(QTime(9, 0));
    time.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    time.setDisplayFormat("h:mm AP");
    time.setButtonSymbols(QAbstractSpinBox::NoButtons);
    NumberFieldClicks::selectPartOnClick(time);
    time.resize(120, 28);
    time.show();
    QApplication::setActiveWindow(&time);
    auto* line = time.findChild<QLineEdit*>();
    ASSERT_TRUE(line);
    const QFontMetrics metrics(line->font());
    const auto at = [&](const QString& before) {
        return QPoint(3 + metrics.horizontalAdvance(before), line->height() / 2);
    };

    QTest::mouseClick(line, Qt::LeftButton, {}, at("9:0"));
    EXPECT_EQ(line->selectedText(), "00");
    QTest::keyClicks(line, "15");
    EXPECT_EQ(time.time(), QTime(9, 15));
    QTest::mouseClick(line, Qt::LeftButton, {}, at(""));
    EXPECT_EQ(line->selectedText(), "9");
    QTest::keyClicks(line, "10");
    EXPECT_EQ(time.time(), QTime(10, 15));
}

} // namespace
} // namespace quorvel
