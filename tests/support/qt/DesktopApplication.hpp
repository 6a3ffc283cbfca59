// Qt helpers of test programs that link them one by one (the support library has no Qt).
#pragma once

#include "tests/support/XvfbDesktop.hpp"

namespace quorvel::test {

// A test program that links DesktopApplication.cpp runs every test on an X display of its own
// (Xvfb with the openbox window manager) with a QApplication on the xcb platform, the source
// tree's string tables and symbols, set up before the first test.
const XvfbDesktop& desktop();

} // namespace quorvel::test
