#include "QuorvelHelper/Views/QuitConfirmation.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Sheets/SheetWindow.hpp"

namespace quorvel {

namespace {

constexpr int iconSize = 64;

} // namespace

QuitConfirmation::QuitConfirmation(std::string appDisplayName, std::function<AppLanguage::Resolved()> language)
{
    SheetWindow::attach(*this);
    // It belongs to no window: it holds the whole helper. (QMessageBox's own setter would make it
    // a framed dialog again.)
    QDialog::setWindowModality(Qt::ApplicationModal);
    setTextFormat(Qt::PlainText);
    setWindowTitle(QString::fromStdString(appDisplayName));
    setIconPixmap(QApplication::windowIcon().pixmap(QSize(iconSize, iconSize), devicePixelRatio()));
    // The question in bold over what quitting ends, as the app's sheets put their titles.
    if (auto* question = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = question->font();
        font.setBold(true);
        question->setFont(font);
    }
    suppress_ = new QCheckBox;
    suppress_->setFocusPolicy(Qt::TabFocus);
    setCheckBox(suppress_);
    quit_ = addButton(QString(), QMessageBox::AcceptRole);
    keep_ = addButton(QString(), QMessageBox::RejectRole);
    setDefaultButton(quit_);
    setEscapeButton(keep_);
    QtLanguage::follow(*this, [this, name = std::move(appDisplayName), language = std::move(language)] {
        const AppLanguage::Resolved resolved = language();
        const auto text = [&](const char* key) { return QString::fromStdString(localizedString(key, resolved)); };
        const auto named = [&](const char* key) {
            return QString::fromStdString(localizedString(LocalizedStringResource(key, { name }), resolved));
        };
        setText(named("quitAlertTitle"));
        setInformativeText(named("quitAlertMessage"));
        suppress_->setText(text("quitAlertSuppress"));
        quit_->setText(text("quitAlertQuitButton"));
        keep_->setText(text("quitAlertKeepRecording"));
    });
}

void QuitConfirmation::paintEvent(QPaintEvent* event)
{
    QMessageBox::paintEvent(event);
    QPainter painter(this);
    SheetWindow::paintEdge(*this, painter);
}

} // namespace quorvel
