#include "QuorvelHelper/Views/QuitConfirmation.hpp"

#include <QCheckBox>
#include <QPushButton>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Language/QtLanguage.hpp"

namespace quorvel {

QuitConfirmation::QuitConfirmation(std::string appDisplayName, std::function<AppLanguage::Resolved()> language)
{
    setWindowTitle(QString::fromStdString(appDisplayName));
    // The nudge card floats above every window: the question comes above it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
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

} // namespace quorvel
