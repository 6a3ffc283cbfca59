// Every SharedUI test runs with a QApplication on the offscreen platform, set here before any
// test starts, so the program needs no display.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>

#include "ContextCore/Text/LocalizedString.hpp"
#include "SharedUI/Theme/QtTheme.hpp"
#include "SharedUI/ApplicationStyle.hpp"
#include "SharedUI/Icons/ImageResources.hpp"
#include "SharedUI/Icons/SymbolIcons.hpp"
#include "tests/support/TestPaths.hpp"

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        application_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setStyle(new quorvel::ApplicationStyle); // the application owns its style
        quorvel::QtTheme::apply(quorvel::Appearance::light);
        quorvel::setLocalizedStringTablesFolder(quorvel::test::sourcePath("share"));
        quorvel::SymbolIcons::setFolder(quorvel::test::sourcePath("share/icons"));
        quorvel::ImageResources::setFolder(quorvel::test::sourcePath("share/images"));
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "SharedUITests";
    char* argv_[2] = { name_, nullptr };
    std::unique_ptr<QApplication> application_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
