#pragma once

#include <string>

#include <QApplication>
#include <QWidget>

#include "tests/SharedUI/PixelProbe.hpp"

namespace quorvel::test {

// Keeps a picture of each drawing for a look by eye: ONBOARDING_PICTURES names a folder.
inline void keep(QWidget& widget, const std::string& name)
{
    for (int round = 0; round < 3; ++round) // nested layouts settle one level per round
        QApplication::processEvents();
    keepPicture(widget, "ONBOARDING_PICTURES", name);
}

} // namespace quorvel::test
