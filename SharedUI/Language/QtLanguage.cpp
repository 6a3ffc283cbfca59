#include "SharedUI/Language/QtLanguage.hpp"

#include <optional>
#include <utility>

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QWidget>

#include "SharedUI/OwnedCallbacks.hpp"

namespace quorvel {

namespace {

std::optional<AppLanguage::Resolved> applied; // main thread only

OwnedCallbacks& retexts()
{
    static OwnedCallbacks callbacks;
    return callbacks;
}

} // namespace

AppLanguage::Resolved QtLanguage::language()
{
    return applied.value_or(AppLanguage::Resolved::english);
}

void QtLanguage::apply(AppLanguage::Resolved language)
{
    if (applied == language)
        return;
    const bool changes = language != QtLanguage::language();
    applied = language;
    QLocale::setDefault(QLocale(QString::fromUtf8(localeIdentifier(language))));
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application) {
        // Every window takes the new default locale (one set on a widget of its own stays), and
        // the controls that show numbers and dates write them again.
        QEvent localeChange(QEvent::LocaleChange);
        QCoreApplication::sendEvent(application, &localeChange);
    }
    if (!changes)
        return;
    retexts().run();
    if (application) {
        // What paints its texts from a model draws them again.
        for (QWidget* widget : QApplication::allWidgets())
            widget->update();
    }
}

void QtLanguage::follow(QObject& owner, std::function<void()> retext)
{
    retext();
    followChanges(owner, std::move(retext));
}

void QtLanguage::followChanges(QObject& owner, std::function<void()> retext)
{
    retexts().add(owner, std::move(retext));
}

} // namespace quorvel
