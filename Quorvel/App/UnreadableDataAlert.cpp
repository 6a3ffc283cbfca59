#include "Quorvel/App/UnreadableDataAlert.hpp"

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Sheets/AlertBox.hpp"

namespace quorvel {

void showUnreadableDataAlert(const UnreadableDataNotice& notice, AppLanguage::Resolved language)
{
    if (notice.isEmpty())
        return;
    // An alert as the program's others are, before any window of the program is there to hold it.
    auto* alert = new AlertBox;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    const QString title = QString::fromStdString(notice.title(language));
    alert->setWindowTitle(title);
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
