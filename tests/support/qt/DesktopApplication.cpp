#include "tests/support/qt/DesktopApplication.hpp"

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/SymbolIcons.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel::test {

namespace {

class DesktopEnvironment : public ::testing::Environment {
public:
    static inline DesktopEnvironment* current = nullptr;

    const XvfbDesktop& desktop() const { return *desktop_; }

    void SetUp() override
    {
        desktop_ = std::make_unique<XvfbDesktop>();
        setenv("DISPLAY", desktop_->display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        setLocalizedStringTablesFolder(sourcePath("share"));
        SymbolIcons::setFolder(sourcePath("share/icons"));
        current = this;
    }
    void TearDown() override
    {
        current = nullptr;
        application_.reset();
        desktop_.reset();
    }

private:
    int argc_ = 1;
    char name_[16] = "QuorvelDesktop";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<XvfbDesktop> desktop_;
    std::unique_ptr<QApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

} // namespace

const XvfbDesktop& desktop()
{
    return DesktopEnvironment::current->desktop();
}

} // namespace quorvel::test
