#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "tests/support/XvfbDesktop.hpp"

class QApplication;

namespace quorvel::test {

// The whole program's X display with openbox, and a QApplication on it through xcb, in the light
// appearance, with the source tree's string tables and symbols. A desktop test program installs it
// once at namespace scope:
//
//     const auto* const desktop = test::DesktopApplication::install({ .mainExecutorOnQtLoop = true });
class DesktopApplication : public ::testing::Environment {
public:
    struct Options {
        // Runs the main executor's work on Qt's event loop; otherwise tests run it themselves.
        bool mainExecutorOnQtLoop = false;
    };

    static DesktopApplication* install(Options options);
    // The desktop of the installed environment, while the tests run.
    static XvfbDesktop& desktop();

    explicit DesktopApplication(Options options);
    ~DesktopApplication() override;

    void SetUp() override;
    void TearDown() override;

private:
    Options options_;
    std::unique_ptr<XvfbDesktop> desktop_;
    std::unique_ptr<QApplication> application_;
    int argc_ = 1;
    char name_[32] = "QuorvelDesktopTests";
    char* argv_[2] = { name_, nullptr };
};

} // namespace quorvel::test
