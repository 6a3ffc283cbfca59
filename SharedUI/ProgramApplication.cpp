#include "SharedUI/ProgramApplication.hpp"

#include <QApplication>

#include "AppSupport/AppChannel.hpp"
#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Platform/Bundle.hpp"
#include "SharedUI/SymbolIcons.hpp"

namespace quorvel {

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
    MainExecutor::bind([application = application_.get(), isClosing = &isClosing_](MoveOnlyFunction<void()> work) {
        if (!isClosing->load())
            QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
    });
    if (const auto bundle = Bundle::main()) {
        setLocalizedStringTablesFolder(bundle->resourceFolder());
        SymbolIcons::setFolder(bundle->resource("icons"));
    }
}

ProgramApplication::~ProgramApplication() = default;

int ProgramApplication::exec()
{
    const int status = QApplication::exec();
    isClosing_ = true;
    return status;
}

} // namespace quorvel
