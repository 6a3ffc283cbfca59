#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/ContextEditing/ContextPinTexts.hpp"
#include "SharedUI/ContextEditing/ContextReturnButton.hpp"
#include "SharedUI/ContextEditing/ContextReturnButtonWidget.hpp"
#include "SharedUI/ContextEditing/CurrentClick.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "tests/SharedUI/PixelProbe.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

namespace quorvel {
namespace {

using Click = CurrentClick::Click;

TEST(ContextPinTexts, TitleAndHelpFollowWhatTheActionDoes)
{
    for (const auto language : { AppLanguage::Resolved::english, AppLanguage::Resolved::korean }) {
        EXPECT_EQ(contextPinActionTitle(true, language), localizedString("contextUnpinAction", language));
        EXPECT_EQ(contextPinActionTitle(false, language), localizedString("contextPinAction", language));
        EXPECT_EQ(contextPinHelpText(true, language),
            localizedString("contextUnpinAction", language) + "\n" + localizedString("unpinnedMeaning", language));
        EXPECT_EQ(contextPinHelpText(false, language),
            localizedString("contextPinAction", language) + "\n" + localizedString("pinnedMeaning", language));
        EXPECT_NE(contextPinActionTitle(true, language), "contextUnpinAction"); // the table has the key
    }
}

TEST(CurrentClick, OnlyALeftButtonsSecondClickIsADoubleClick)
{
    EXPECT_FALSE(isDoubleClickEvent()); // no click under way
    const struct {
        Click click;
        bool isDouble;
    } cases[] = {
        { { Click::Button::left, Click::Phase::down, 2 }, true },
        { { Click::Button::left, Click::Phase::up, 2 }, true },
        { { Click::Button::left, Click::Phase::up, 3 }, true },
        { { Click::Button::left, Click::Phase::up, 1 }, false },
        { { Click::Button::right, Click::Phase::up, 2 }, false },
        { { Click::Button::other, Click::Phase::down, 2 }, false },
    };
    for (const auto& [click, isDouble] : cases) {
        const CurrentClick scope(click);
        EXPECT_EQ(isDoubleClickEvent(), isDouble);
        {
            const CurrentClick inner({ Click::Button::left, Click::Phase::up, 1 });
            EXPECT_FALSE(isDoubleClickEvent());
        }
        EXPECT_EQ(CurrentClick::current(), click); // scopes nest
    }
    EXPECT_EQ(CurrentClick::current(), std::nullopt);
}

void send(QWidget& widget, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF at(10, 10);
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
        Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

TEST(ContextReturnButtonWidget, ADoubleClickRunsTheActionTwiceTheSecondAsADoubleClick)
{
    std::vector<bool> again;
    ContextReturnButtonWidget button(
        "org.example.Editor", [&] { again.push_back(isDoubleClickEvent()); },
        [] { return AppLanguage::Resolved::english; });
    EXPECT_EQ(button.size(), QSize(42, 24));
    EXPECT_EQ(button.toolTip().toStdString(), ContextReturnButton::help(AppLanguage::Resolved::english));

    send(button, QEvent::MouseButtonPress, Qt::LeftButton);
    send(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    send(button, QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(button, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(again, (std::vector<bool> { false, true }));

    send(button, QEvent::MouseButtonPress, Qt::RightButton);
    send(button, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(again.size(), 2u);
}

TEST(ContextReturnButtonWidget, TheHoverBackgroundAppearsOnlyUnderThePointer)
{
    QtTheme::apply(Appearance::light);
    ContextReturnButtonWidget button(
        "org.example.Editor", [] {}, [] { return AppLanguage::Resolved::english; });
    button.setAttribute(Qt::WA_TranslucentBackground, false);
    button.setAutoFillBackground(true);
    const QColor background = button.palette().color(button.backgroundRole());
    const Rect corner { 38, 20, 2, 2 }; // right of the arrow, inside the rounded background
    EXPECT_TRUE(test::near(test::centre(test::grabbed(button), corner), background));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    EXPECT_TRUE(test::near(test::centre(test::grabbed(button), corner),
        test::over(QtTheme::color(ColorToken::label), ContextReturnButton::hoverOpacity, background)));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovered());
}

} // namespace
} // namespace quorvel
