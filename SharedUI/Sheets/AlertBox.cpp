#include "SharedUI/Sheets/AlertBox.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>

#include "SharedUI/Sheets/DialogButtonWidget.hpp"
#include "SharedUI/Sheets/DialogSheet.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"
#include "SharedUI/Theme/QtFonts.hpp"

namespace quorvel {

namespace {

constexpr int iconSize = 64;

} // namespace

AlertBox::AlertBox(QWidget* window)
    : QMessageBox(window)
{
    SheetWindow::attach(*this);
    if (!window)
        QDialog::setWindowModality(Qt::ApplicationModal); // it belongs to no window: it holds the program
    setTextFormat(Qt::PlainText);
    setIconPixmap(QApplication::windowIcon().pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
    // The question in bold over what answering means, as the sheets put their titles.
    if (auto* question = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = question->font();
        font.setBold(true);
        question->setFont(font);
    }
}

void AlertBox::showEvent(QShowEvent* event)
{
    // The caller's buttons and texts are in place by now; the message box sizes itself from them.
    // Return and Escape answer, as in the sheets; Tab walks the buttons and Space presses one.
    for (QAbstractButton* button : buttons()) {
        button->setFont(QtFonts::font(TextStyle::body));
        button->setFixedHeight(DialogButtonWidget::height);
        button->installEventFilter(this);
    }
    QMessageBox::showEvent(event);
    // The row of buttons hands the keyboard on to its first button, and so would read, to a
    // screen reader, as an unnamed control that has the keyboard whenever that button has it.
    // It takes no keyboard of its own: Tab and the alert's focus go to the buttons themselves.
    if (auto* row = findChild<QDialogButtonBox*>(QStringLiteral("qt_msgbox_buttonbox")))
        row->setFocusProxy(nullptr);
    fitTexts();
}

bool AlertBox::event(QEvent* event)
{
    // The message box would size itself again for texts on one line, wrapped only where they
    // are wider than half the screen: the alert keeps its texts to their column instead.
    if (event->type() == QEvent::LayoutRequest) {
        const bool handled = QDialog::event(event);
        fitTexts();
        return handled;
    }
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::Resize) // after texts set anew, which size it for one line
        fitTexts();
    return handled;
}

void AlertBox::fitTexts()
{
    if (isFitting_ || !isVisible())
        return;
    isFitting_ = true;
    const int textWidth = static_cast<int>(
        DialogSheet::points(DialogSheet::Width::form) - 2 * DialogSheet::textSidePadding);
    for (const char* name : { "qt_msgbox_label", "qt_msgbox_informativelabel" })
        if (auto* label = findChild<QLabel*>(QLatin1String(name))) {
            label->setWordWrap(true);
            label->setFixedWidth(textWidth);
            QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            label->setSizePolicy(policy);
        }
    layout()->activate();
    const int width = layout()->totalMinimumSize().width();
    setFixedSize(width,
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalMinimumSize().height());
    isFitting_ = false;
}

void AlertBox::paintEvent(QPaintEvent* event)
{
    QMessageBox::paintEvent(event);
    QPainter painter(this);
    SheetWindow::paintEdge(*this, painter);
}

bool AlertBox::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (event->type() != QEvent::Paint || !button || buttonRole(button) == InvalidRole)
        return QMessageBox::eventFilter(watched, event);
    QPainter painter(button);
    DialogButtonWidget::paint(painter, button->rect(), lookOf(*button), button->text(), button->font());
    return true;
}

DialogButtonLook AlertBox::lookOf(QAbstractButton& button) const
{
    // The default button answers Return: the one the caller chose, else the first that accepts.
    DialogButton::Role role = DialogButton::Role::cancel;
    if (const auto* push = qobject_cast<QPushButton*>(&button); push && push->isDefault())
        role = DialogButton::Role::primary;
    else if (buttonRole(&button) == DestructiveRole)
        role = DialogButton::Role::destructive;
    return DialogButtonLook::of({ .title = {}, .role = role, .isDisabled = !button.isEnabled() });
}

} // namespace quorvel
