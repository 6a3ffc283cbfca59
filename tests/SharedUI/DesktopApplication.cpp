#include "tests/SharedUI/DesktopApplication.hpp"

#include <cstdlib>

#include <QApplication>
#include <QMetaObject>

#include "ContextCore/Text/LocalizedString.hpp"
#include "Foundation/MainExecutor.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/Icons/ImageResources.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel::test {

namespace {

DesktopApplication* installed = nullptr;

} // namespace

DesktopApplication* DesktopApplication::install(Options options)
{
    installed = new DesktopApplication(options); // gtest owns its environments
    ::testing::AddGlobalTestEnvironment(installed);
    return installed;
}

XvfbDesktop& DesktopApplication::desktop()
{
    return *installed->desktop_;
}

DesktopApplication::DesktopApplication(Options options)
    : options_(options)
{
}

DesktopApplication::~DesktopApplication() = default;

void DesktopApplication::SetUp()
{
    desktop_ = std::make_unique<XvfbDesktop>();
    setenv("DISPLAY", desktop_->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("HOME", desktop_->home().c_str(), 1);
    application_ = std::make_unique<QApplication>(argc_, argv_);
    if (options_.mainExecutorOnQtLoop) {
        QApplication* application = application_.get();
        MainExecutor::bind([application](MoveOnlyFunction<void()> work) {
            QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
        });
    }
    QtTheme::apply(Appearance::light);
    setLocalizedStringTablesFolder(sourcePath("share"));
    SymbolIcons::setFolder(sourcePath("share/icons"));
    ImageResources::setFolder(sourcePath("share/images"));
}

void DesktopApplication::TearDown()
{
    application_.reset();
    desktop_.reset();
}

} // namespace quorvel::test
