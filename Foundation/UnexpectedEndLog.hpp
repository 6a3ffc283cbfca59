#pragma once

#include <string>

#include "Foundation/Log.hpp"

namespace quorvel {

// Logs the ends of a program that bypass its own quit, which logs its reason itself: std::terminate
// (an uncaught exception, with its text; the handler in place before is then called, or abort) and
// exit() called from anywhere (Qt ends a program so when its connection to the X server breaks).
// For programs that end their own way with _exit, which this never sees. Call once, early in
// main, before anything else sets a terminate handler that should call this one.
//
//     logUnexpectedEnds(Log("helper"), "The helper");
void logUnexpectedEnds(Log log, std::string program);

} // namespace quorvel
