#include "Quorvel/App/UnreadableDataAlert.hpp"

#include <QMessageBox>

#include "ContextCore/Text/LocalizedString.hpp"

namespace quorvel {

void showUnreadableDataAlert(const UnreadableDataNotice& notice, AppLanguage::Resolved language)
{
    if (notice.isEmpty())
        return;
    auto* alert = new QMessageBox;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Warning);
    const QString title = QString::fromStdString(notice.title(language));
    alert->setWindowTitle(title);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(title);
    // File names and the reasons the libraries gave are shown as they are, never read as markup.
    QString details;
    for (const auto& paragraph : notice.paragraphs(language))
        details += "<p>" + QString::fromStdString(paragraph).toHtmlEscaped() + "</p>";
    alert->setInformativeText(details);
    alert->addButton(QString::fromStdString(localizedString("commonOK", language)), QMessageBox::AcceptRole);
    alert->show();
}

} // namespace quorvel
