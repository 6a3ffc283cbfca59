#pragma once

#include <string>

#include <QApplication>
#include <QIcon>
#include <QWidget>

#include "AppSupport/AppIdentity.hpp"
#include "SharedUI/Icons/AppIcon.hpp"
#include "tests/SharedUI/PixelProbe.hpp"
#include "tests/support/TestPaths.hpp"

namespace quorvel::test {

// Keeps a picture of each drawing for a look by eye: ONBOARDING_PICTURES names a folder.
inline void keep(QWidget& widget, const std::string& name)
{
    for (int round = 0; round < 3; ++round) // nested layouts settle one level per round
        QApplication::processEvents();
    keepPicture(widget, "ONBOARDING_PICTURES", name);
}

// The staged app's own icon on the application while it lives, as the program sets it at its
// start, so that pictures show the welcome page as users see it. The application has none after.
class StagedAppIcon {
public:
    StagedAppIcon()
    {
        QApplication::setWindowIcon(AppIcon::load(stagedBundle() / "share" / "icons" / "hicolor", AppIdentity::iconName));
    }
    ~StagedAppIcon() { QApplication::setWindowIcon(QIcon()); }
    StagedAppIcon(const StagedAppIcon&) = delete;
    StagedAppIcon& operator=(const StagedAppIcon&) = delete;
};

} // namespace quorvel::test
