#include "SharedUI/ProgramApplication.hpp"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <mutex>
#include <stdexcept>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Bundle.hpp"
#include "Platform/Settings/UserDefaults.hpp"
#include "Platform/X11/X11WindowMarks.hpp"
#include "SharedUI/Icons/AppIcon.hpp"
#include "SharedUI/Icons/IconImages.hpp"
#include "SharedUI/Icons/ImageResources.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "SharedUI/Language/QtLanguage.hpp"
#include "SharedUI/Menus/QuitCommand.hpp"
#include "SharedUI/Menus/WindowCloseCommand.hpp"
#include "SharedUI/Menus/WindowMinimizeCommand.hpp"

namespace quorvel {

// Titles a window of the window manager's (not a menu or a tool tip) that shows without a title
// with the bundle's name, and gives every window the bundle identifier as both parts of its
// WM_CLASS, before the window manager sees it mapped. (Qt takes the class from the application's
// name, which is the bundle's name: the desktop's tray shows that name as its item's title.) The
// program's quit command is reached from every window. A window that is neither a dialog nor a
// popup gets the window-closing command where it has a close button, and one of the task bar's the
// minimising command where it has a minimise button: the window manager reads the same hints to
// offer those actions.
class ProgramApplication::WindowSetup final : public QObject {
public:
    WindowSetup(QString name, std::string identifier)
        : name_(std::move(name))
        , identifier_(std::move(identifier))
    {
        if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
            try {
                marks_ = std::make_unique<X11WindowMarks>();
            } catch (const std::runtime_error&) {
                // No display of our own to write to: the windows keep Qt's class.
            }
        }
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->isWindow())
            return false;
        const auto type = widget->windowType();
        if ((type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet) && widget->windowTitle().isEmpty())
            widget->setWindowTitle(name_);
        QuitCommand::reachFrom(*widget);
        const auto flags = widget->windowFlags();
        if ((type == Qt::Window || type == Qt::Tool) && flags.testFlag(Qt::WindowCloseButtonHint))
            WindowCloseCommand::of(*widget);
        // A tool window has no place in the task bar to come back from.
        if (type == Qt::Window && flags.testFlag(Qt::WindowMinimizeButtonHint))
            WindowMinimizeCommand::of(*widget);
        if (marks_ && widget->internalWinId())
            marks_->setClass(static_cast<std::uint32_t>(widget->internalWinId()), identifier_, identifier_);
        return false;
    }

private:
    QString name_;
    std::string identifier_;
    std::unique_ptr<X11WindowMarks> marks_; // none off X11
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

ProgramApplication::ProgramApplication(int argc, char** argv, std::string_view fallbackName)
{
    const std::string identifier = AppChannel::bundleIdentifier();
    arguments_ = { argc > 0 ? std::string(argv[0]) : std::string(fallbackName), "-name", identifier };
    for (auto& argument : arguments_)
        argv_.push_back(argument.data());
    argc_ = static_cast<int>(argv_.size());
    argv_.push_back(nullptr);
    QApplication::setApplicationName(QString::fromStdString(AppChannel::bundleName()));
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
    // Other apps' icons, in the rows, lists and buttons that name an app, from their desktop
    // entries through the desktop's icon theme, which Qt knows once the application exists.
    IconImages::useDesktopEntries();
    windowSetup_ = std::make_unique<WindowSetup>(QString::fromStdString(AppChannel::bundleName()), identifier);
    application_->installEventFilter(windowSetup_.get());
    QtLanguage::apply(AppChannel::resolvedLanguage());
    languageObserver_ = NotificationCenter::shared()->addObserver(UserDefaults::didChangeNotification, MainExecutor::get(),
        [](const Notification&) { QtLanguage::apply(AppChannel::resolvedLanguage()); });
}

ProgramApplication::~ProgramApplication() { gate_->close(); }

int ProgramApplication::exec()
{
    const int status = QApplication::exec();
    gate_->close();
    return status;
}

} // namespace quorvel
