#pragma once

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/SymbolIcons.hpp"
#include "tests/support/TestPaths.hpp"
#include "tests/support/XvfbDesktop.hpp"

namespace quorvel::test {

// A test program's X display with openbox, and the application on it with the source tree's
// string tables and symbols. Register one per program:
//
//     const auto* const desktop = ::testing::AddGlobalTestEnvironment(new test::DesktopApplication);
//     ... test::DesktopApplication::current->desktop().xdotool({ "key", "Escape" });
class DesktopApplication : public ::testing::Environment {
public:
    static inline DesktopApplication* current = nullptr;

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

} // namespace quorvel::test
