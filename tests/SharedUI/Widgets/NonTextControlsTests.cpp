#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include "SharedUI/ApplicationStyle.hpp"

namespace quorvel {
namespace {

// The application style lets Tab, but not a click, give the keyboard to the controls that take
// no text, gives none to the scroll areas round them, and leaves the text controls and the widgets
// that take no keyboard as they are.
TEST(NonTextControlsTest, TheStyleGivesTheKeyboardToControlsThatTakeNoTextByTabOnly)
{
    ApplicationStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_Button_FocusPolicy), Qt::TabFocus); // buttons and boxes as they are made

    QComboBox menu;
    QScrollArea list;
    QComboBox editable;
    editable.setEditable(true);
    QLineEdit field;
    QPlainTextEdit view;
    QScrollArea still;
    still.setFocusPolicy(Qt::NoFocus);
    const std::vector<std::tuple<const char*, QWidget*, Qt::FocusPolicy>> cases {
        { "a pop-up menu", &menu, Qt::TabFocus },
        { "a scroll area", &list, Qt::NoFocus },
        { "an editable pop-up", &editable, editable.focusPolicy() },
        { "a field", &field, Qt::StrongFocus },
        { "a text view", &view, Qt::StrongFocus },
        { "a scroll area that takes no keyboard", &still, Qt::NoFocus },
    };
    for (const auto& [what, widget, policy] : cases) {
        style.polish(widget);
        EXPECT_EQ(widget->focusPolicy(), policy) << what;
    }
}

} // namespace
} // namespace quorvel
