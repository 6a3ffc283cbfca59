#include "SharedUI/Sheets/AlertBox.hpp"

#include <QApplication>
#include <QLabel>
#include <QPainter>

#include "SharedUI/Sheets/SheetWindow.hpp"

namespace quorvel {

namespace {

constexpr int iconSize = 64;

} // namespace

AlertBox::AlertBox(QWidget* window)
    : QMessageBox(window)
{
    SheetWindow::attach(*this);
    if (!window) {
        // It belongs to no window: it holds the program, and comes above all its windows, those
        // kept above the others too.
        QDialog::setWindowModality(Qt::ApplicationModal);
        setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    setTextFormat(Qt::PlainText);
    setIconPixmap(QApplication::windowIcon().pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
    // The question in bold over what answering means, as the sheets put their titles.
    if (auto* question = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = question->font();
        font.setBold(true);
        question->setFont(font);
    }
}

void AlertBox::paintEvent(QPaintEvent* event)
{
    QMessageBox::paintEvent(event);
    QPainter painter(this);
    SheetWindow::paintEdge(*this, painter);
}

} // namespace quorvel
