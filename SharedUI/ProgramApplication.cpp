#include "SharedUI/ProgramApplication.hpp"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QWidget>

#include <mutex>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "SharedUI/Icons/AppIcon.hpp"
#include "SharedUI/Icons/ImageResources.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"

namespace quorvel {

// Titles a window of the window manager's (not a menu or a tool tip) that shows without a title:
// Qt would hand the application name, the identifier, to the window manager and task bar instead.
class ProgramApplication::WindowNamer final : public QObject {
public:
    explicit WindowNamer(QString name)
        : name_(std::move(name))
    {
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        const auto type = widget->windowType();
        if ((type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet) && widget->windowTitle().isEmpty())
            widget->setWindowTitle(name_);
        return false;
    }

private:
    QString name_;
};

// Lets the main executor post to the event loop while it runs. A thread that posts holds the gate
// for the post, so the application cannot go between its look and its post.
struct ProgramApplication::EventLoopGate {
    std::mutex mutex;
    QApplication* application = nullptr;

    void post(MoveOnlyFunction<void()> work)
    {
        std::lock_guard lock(mutex);
        if (application)
            QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
    }

    void close()
    {
        std::lock_guard lock(mutex);
        application = nullptr;
    }
};

namespace {

// Qt's own texts and formats (number and date fields, the standard dialogs) in the app language.
void applyAppLanguageLocale()
{
    const QLocale locale(QString::fromUtf8(localeIdentifier(AppChannel::resolvedLanguage())));
    if (locale != QLocale())
        QLocale::setDefault(locale);
}

} // namespace

ProgramApplication::ProgramApplication(int argc, char** argv, std::string_view fallbackName)
{
    const std::string identifier = AppChannel::bundleIdentifier();
    arguments_ = { argc > 0 ? std::string(argv[0]) : std::string(fallbackName), "-name", identifier };
    for (auto& argument : arguments_)
        argv_.push_back(argument.data());
    argc_ = static_cast<int>(argv_.size());
    argv_.push_back(nullptr);
    QApplication::setApplicationName(QString::fromStdString(identifier));
    QApplication::setDesktopFileName(QString::fromStdString(identifier));
    application_ = std::make_unique<QApplication>(argc_, argv_.data());
    QApplication::setQuitOnLastWindowClosed(false);
    gate_ = std::make_shared<EventLoopGate>();
    gate_->application = application_.get();
    MainExecutor::bind([gate = gate_](MoveOnlyFunction<void()> work) { gate->post(std::move(work)); });
    if (const auto bundle = Bundle::main()) {
        setLocalizedStringTablesFolder(bundle->resourceFolder());
        SymbolIcons::setFolder(bundle->resource("icons"));
        ImageResources::setFolder(bundle->resource("images"));
        QApplication::setWindowIcon(AppIcon::load(AppChannel::identity().iconTheme(), AppIdentity::iconName));
    }
    windowNamer_ = std::make_unique<WindowNamer>(QString::fromStdString(AppChannel::bundleName()));
    application_->installEventFilter(windowNamer_.get());
    applyAppLanguageLocale();
    languageObserver_ = NotificationCenter::shared()->addObserver(
        UserDefaults::didChangeNotification, MainExecutor::get(), [](const Notification&) { applyAppLanguageLocale(); });
}

ProgramApplication::~ProgramApplication() { gate_->close(); }

int ProgramApplication::exec()
{
    const int status = QApplication::exec();
    gate_->close();
    return status;
}

} // namespace quorvel
